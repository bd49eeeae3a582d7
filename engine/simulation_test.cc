/*
 * Checks Simulate on a small fixed model by comparing what a visitor and a taker receive with a
 * plain serial loop, with the sums of the visits and with runs at other thread counts. TwoSuites
 * gives the model, LoopTest::Run makes one run, and its Outcome holds the recorded visits, the
 * kept iterations, the output and the final generator state. Runs share one seed and one count
 * table, so results are compared exactly, floats included.
 */
#include "engine/simulation.h"

#include <gtest/gtest.h>

#ifdef _OPENMP
#include <omp.h>
#endif

#include <vector>

#include "common/normal_table.h"
#include "engine/deposit_count_reference.h"
#include "engine/generator.h"
#include "engine/sampling_reference.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// Two suites whose proportions add up to 0.95 (some suite draws fall short),
// NVAR = 4, two variables on the same commodity.
SampledModel TwoSuites() {
  SampledModel m;
  m.nsuite = 2;
  m.nvar = 4;
  m.codes = {19, 2, 2, 7};
  for (int s = 0; s < 2; ++s) {
    m.proportion[s] = s == 0 ? 0.6f : 0.35f;
    for (int v = 0; v < 4; ++v) {
      for (int c = 0; c < v; ++c) m.factor[s][v][c] = 0.3f;
      m.factor[s][v][v] = 0.7f;
      // The quantiles rise with l and differ by suite: variable 0 goes from 700 to 18200 in suite
      // 0 and from 2100 to 19600 in suite 1.
      for (int l = 0; l < 26; ++l) m.quantile[s][v][l] = (v == 0 ? 700.0f : 0.3f) * (l + 2 * s + 1);
    }
  }
  return m;
}

struct Seen {
  int iteration, deposit;
  float tonnage;
  std::vector<float> contained;
  bool operator==(const Seen&) const = default;
};

struct Recorder : DepositVisitor {
  std::vector<Seen> visits;
  void Visit(int iteration, int deposit, float tonnage, std::span<const float> contained) override {
    // Copies the span's values, so a record does not depend on the span's storage after the call.
    visits.push_back({iteration, deposit, tonnage, {contained.begin(), contained.end()}});
  }
};

struct Keeper : IterationTaker {
  std::vector<Amounts> amounts;
  std::vector<int> deposits;
  int stop_at = 0;  ///< 0: never stop
  bool Take(int it, int n, const Amounts& a, const std::vector<SuiteTrouble>&) override {
    // Iterations must arrive in order from 1 without gaps: the first call expects 1, as nothing is
    // kept yet.
    EXPECT_EQ(static_cast<int>(amounts.size()) + 1, it);
    amounts.push_back(a);
    deposits.push_back(n);
    // Iterations count from 1, so a stop_at of 0 never matches. With 130 the answer is false once
    // iteration 130 has been kept.
    return it != stop_at;
  }
};

class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(common::LoadNormalTable(support::SourcePath("examples"), normal_, &error)) << error;
  }
  struct Outcome {
    Recorder visits;
    Keeper kept;
    LoopOutput out;
    std::int32_t state = 0;
    bool finished = false;
  };
  Outcome Run(int threads, int iterations, bool visited, int stop_at = 0) {
#ifdef _OPENMP
    // The setting outlasts this call, so each run sets its own count rather than inherit the last
    // one.
    omp_set_num_threads(threads);
#else
    (void)threads;
#endif
    const std::vector<std::int16_t> q = {2, 9, 40};
    CountProbabilities prob{};
    BuildCountTable(3, q.data(), 0.1f, prob);
    const CountDraw draw(prob, q.back());
    const Sampler sampler(normal_, model_);
    Outcome o;
    o.state = 97531;
    o.kept.stop_at = stop_at;
    o.finished =
        Simulate(sampler, draw, iterations, o.state, o.kept, o.out, visited ? &o.visits : nullptr);
    return o;
  }
  common::NormalTable normal_;
  SampledModel model_ = TwoSuites();
};

TEST_F(LoopTest, VisitsAreThePlainLoopsDepositsInOrder) {
  // The plain loop: one count deviate, then each deposit by the reference
  // draw; tonnage V(1), contained V(1) x V(m) / 100 in double, rounded.
  const Outcome got = Run(4, 300, true);
  // The table, the largest count 40 and the seed must stay equal to those in Run, or the two loops
  // draw different deposits.
  CountProbabilities prob{};
  const std::vector<std::int16_t> q = {2, 9, 40};
  BuildCountTable(3, q.data(), 0.1f, prob);
  std::int32_t state = 97531;
  std::vector<Seen> want;
  for (int it = 1; it <= 300; ++it) {
    const int n = DrawCountLinear(prob, 40, NextUniform(state));
    for (int d = 0; d < n; ++d) {
      DrawnDeposit deposit;
      SuiteTrouble trouble;
      DrawDeposit(state, normal_, model_, deposit, trouble);
      Seen v{it, d, deposit.value[0], {}};
      for (int m = 1; m < 4; ++m)
        v.contained.push_back(
            static_cast<float>(static_cast<double>(deposit.value[0]) * deposit.value[m] / 100.0));
      want.push_back(v);
    }
  }
  ASSERT_EQ(want.size(), got.visits.visits.size());
  for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(want[i], got.visits.visits[i]) << i;
  EXPECT_EQ(state, got.state);
}

TEST_F(LoopTest, VisitsAddUpToEachIterationsAmountsBitForBit) {
  const Outcome got = Run(4, 300, true);
  std::vector<Amounts> sums(300);
  for (const Seen& v : got.visits.visits) {
    Amounts& a = sums[static_cast<std::size_t>(v.iteration) - 1];
    a[18] = a[18] + v.tonnage;
    for (int m = 1; m < 4; ++m) {
      // Variables 1 and 2 share code 2, so both add to slot 1, variable 1 first. Float sums depend
      // on the order of adding, so an exact match needs the loop's own order.
      float& slot = a[static_cast<std::size_t>(model_.codes[m]) - 1];
      slot = slot + v.contained[static_cast<std::size_t>(m) - 1];
    }
  }
  EXPECT_EQ(sums, got.kept.amounts);
}

TEST_F(LoopTest, VisitsAndTakesAreTheSameAtEveryThreadCount) {
  const Outcome one = Run(1, 700, true);
  ASSERT_TRUE(one.finished);
  for (int threads : {4, 15}) {
    const Outcome many = Run(threads, 700, true);
    EXPECT_TRUE(many.visits.visits == one.visits.visits) << threads;
    EXPECT_EQ(one.kept.amounts, many.kept.amounts) << threads;
    EXPECT_EQ(one.state, many.state) << threads;
  }
}

TEST_F(LoopTest, AVisitorChangesNothingTheLoopGives) {
  const Outcome seen = Run(4, 700, true);
  const Outcome unseen = Run(4, 700, false);
  EXPECT_TRUE(unseen.visits.visits.empty());
  EXPECT_EQ(seen.kept.amounts, unseen.kept.amounts);
  EXPECT_EQ(seen.kept.deposits, unseen.kept.deposits);
  EXPECT_EQ(seen.out.sums, unseen.out.sums);
  EXPECT_EQ(seen.out.freq, unseen.out.freq);
  EXPECT_EQ(seen.state, unseen.state);
}

TEST_F(LoopTest, ATakerThatStopsEndsTheVisitsWithItsIteration) {
  const Outcome whole = Run(1, 500, true);
  for (int threads : {1, 4}) {
    const Outcome stopped = Run(threads, 500, true, 130);
    EXPECT_FALSE(stopped.finished);
    ASSERT_EQ(130u, stopped.kept.amounts.size());
    ASSERT_FALSE(stopped.visits.visits.empty());
    EXPECT_EQ(130, stopped.visits.visits.back().iteration);
    // The state is past iteration 130's draws: 1 + 11 N per iteration.
    std::int64_t draws = 0;
    // An iteration with 9 deposits takes 1 + 99 = 100 draws.
    for (int n : stopped.kept.deposits) draws += 1 + 11 * n;
    // Jumping from the seed by that total gives the expected state, so any work done ahead for
    // later iterations must not show in it.
    EXPECT_EQ(Jump(97531, static_cast<std::uint64_t>(draws)), stopped.state) << threads;
    // Visits come in iteration order, so those up to iteration 130 form a prefix of the whole run.
    std::size_t seen = 0;
    while (seen < whole.visits.visits.size() && whole.visits.visits[seen].iteration <= 130) ++seen;
    // With both end iterators given, std::equal also compares the lengths, so a lost or extra
    // visit fails too.
    EXPECT_TRUE(std::equal(stopped.visits.visits.begin(), stopped.visits.visits.end(),
                           whole.visits.visits.begin(), whole.visits.visits.begin() + seen));
  }
}

}  // namespace
}  // namespace engine
