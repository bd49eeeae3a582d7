#include "assess/scratch_simulation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "assess/model_params.h"
#include "assess/state.h"
#include "common/format.h"
#include "common/normal_table.h"
#include "engine/deposit_count_reference.h"
#include "engine/generator.h"
#include "engine/sampling_reference.h"
#include "tests/support/memory_console.h"
#include "tests/support/temp_dir.h"

namespace assess {
namespace {

using engine::AddDeposit;
using engine::BuildCountTable;
using engine::CountDraw;
using engine::CountProbabilities;
using engine::DrawCountLinear;
using engine::DrawDeposit;
using engine::DrawnDeposit;
using engine::Jump;
using engine::NextUniform;
using engine::Sampler;
using engine::SuiteTrouble;
using engine::SuiteTroubleLine;

// Three suites whose proportions add up to 0.9, so that some suite deviates
// find no suite; NVAR = 4 with a correlated factor.
LoadedModel ShortModel() {
  LoadedModel m;
  m.nsuite = 3;
  m.nvar = 4;
  m.codes = {19, 2, 4, 7};
  for (int s = 0; s < 3; ++s) {
    m.proportion[s] = 0.3f;
    for (int v = 0; v < 4; ++v) {
      for (int c = 0; c < v; ++c) m.factor[s][v][c] = 0.25f;
      m.factor[s][v][v] = 0.75f;
      for (int l = 0; l < 26; ++l) m.quantile[s][v][l] = (v == 0 ? 5000.0f : 0.5f) * (l + s + 1);
    }
  }
  return m;
}

class SimulationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(common::LoadNormalTable(support::SourcePath("examples"), normal_, &error)) << error;
  }

  struct Outcome {
    std::string scratch, transcript;
    SimulationOutput out;
    std::int32_t state;
  };
  Outcome Run(int threads, int iterations, std::vector<std::int16_t> q) {
#ifdef _OPENMP
    omp_set_num_threads(threads);
#endif
    CountProbabilities prob{};
    BuildCountTable(static_cast<int>(q.size()), q.data(), -1.0f, prob);
    const CountDraw draw(prob, q.back());
    const Sampler sampler(normal_, model_);
    support::MemoryConsole con;
    ResultsFile scratch;
    const std::string path = dir_.File("T" + std::to_string(threads) + ".SCR");
    EXPECT_TRUE(scratch.Open(path));
    Outcome o;
    o.state = 2468;
    EXPECT_EQ(SimulationStatus::kOk,
              Simulate(sampler, draw, iterations, q.back(), o.state, scratch, con, o.out));
    scratch.Close();
    o.scratch = dir_.Read("T" + std::to_string(threads) + ".SCR");
    o.transcript = con.transcript();
    EXPECT_EQ(ProgressText(iterations), con.last_progress());
    return o;
  }

  common::NormalTable normal_;
  LoadedModel model_ = ShortModel();
  support::TempDir dir_;
};

TEST_F(SimulationTest, SameResultsForEveryThreadCount) {
  const Outcome one = Run(1, 700, {0, 2, 9, 20, 40});
  EXPECT_NE(std::string::npos, one.transcript.find("SUITE TROUBLE "));
  for (int threads : {2, 3, 8}) {
    const Outcome many = Run(threads, 700, {0, 2, 9, 20, 40});
    EXPECT_EQ(one.scratch, many.scratch) << threads;
    EXPECT_EQ(one.transcript, many.transcript) << threads;
    EXPECT_EQ(one.out.sums, many.out.sums) << threads;
    EXPECT_EQ(one.out.freq, many.out.freq) << threads;
    EXPECT_EQ(one.state, many.state) << threads;
  }
}

TEST_F(SimulationTest, EqualsTheLoopAsWritten) {
  // One deviate for the count, eleven per deposit, everything in order.
  const std::vector<std::int16_t> q = {1, 3, 8};
  const Outcome got = Run(3, 200, q);
  CountProbabilities prob{};
  BuildCountTable(3, q.data(), -1.0f, prob);
  std::int32_t state = 2468;
  std::string records(184, '\0');
  std::string lines;
  Amounts sums{};
  std::array<std::int16_t, kCounts> freq{};
  for (int it = 1; it <= 200; ++it) {
    Amounts amounts{};
    const int n = DrawCountLinear(prob, 8, NextUniform(state));
    ++freq[n];
    for (int d = 0; d < n; ++d) {
      DrawnDeposit deposit;
      SuiteTrouble trouble;
      if (DrawDeposit(state, normal_, model_, deposit, trouble)) {
        lines += SuiteTroubleLine(trouble) + "\n";
      }
      AddDeposit(deposit, model_, amounts);
    }
    RecordBytes bytes{};
    ASSERT_TRUE(PackRecord(amounts, bytes));
    records.append(bytes.begin(), bytes.end());
    for (int c = 0; c < 46; ++c) sums[c] = sums[c] + amounts[c];
  }
  EXPECT_EQ(records, got.scratch);
  EXPECT_EQ(lines, got.transcript);
  EXPECT_EQ(sums, got.out.sums);
  EXPECT_EQ(freq, got.out.freq);
  EXPECT_EQ(state, got.state);
}

TEST_F(SimulationTest, CountStatistics) {
  const Outcome o = Run(2, 500, {0, 1, 4});
  int iterations = 0;
  double deposits = 0;
  for (int n = 0; n < kCounts; ++n) {
    iterations += o.out.freq[n];
    deposits += double(o.out.freq[n]) * n;
  }
  EXPECT_EQ(500, iterations);
  EXPECT_EQ(static_cast<float>(deposits), o.out.total_deposits);
  // Iterations with no deposit are records of zeros.
  const std::string zeros(184, '\0');
  int zero_records = 0;
  for (int r = 2; r <= 501; ++r) zero_records += o.scratch.substr(184 * (r - 1), 184) == zeros;
  EXPECT_EQ(o.out.freq[0], zero_records);
}

TEST_F(SimulationTest, OneIterationWritesRecordTwoOnly) {
  const Outcome o = Run(1, 1, {0, 0, 0});
  EXPECT_EQ(std::string(368, '\0'), o.scratch);
  EXPECT_EQ(1, o.out.freq[0]);
  EXPECT_EQ(Jump(2468, 1), o.state);
}

TEST_F(SimulationTest, AFailedWriteLeavesTheStateAfterThatIterationForEveryThreadCount) {
  // The loop stops at the first record it cannot write: the state has then
  // taken the draws of iterations up to that one and no more.
  const std::vector<std::int16_t> q = {1, 3, 8};
  CountProbabilities prob{};
  BuildCountTable(3, q.data(), -1.0f, prob);
  std::int32_t expected = 2468;
  const int n = DrawCountLinear(prob, 8, NextUniform(expected));
  for (int d = 0; d < n; ++d) {
    DrawnDeposit deposit;
    SuiteTrouble trouble;
    DrawDeposit(expected, normal_, model_, deposit, trouble);
  }

  const CountDraw draw(prob, q.back());
  const Sampler sampler(normal_, model_);
  dir_.Write("RO.SCR", "");
  for (int threads : {1, 2, 8}) {
#ifdef _OPENMP
    omp_set_num_threads(threads);
#endif
    support::MemoryConsole con;
    ResultsFile scratch;
    ASSERT_TRUE(scratch.OpenExisting(dir_.File("RO.SCR")));  // read-only: record 2 fails
    std::int32_t state = 2468;
    SimulationOutput out;
    EXPECT_EQ(SimulationStatus::kWriteFailed,
              Simulate(sampler, draw, 700, q.back(), state, scratch, con, out));
    EXPECT_EQ(expected, state) << threads;
    EXPECT_EQ(1, out.freq[n]) << threads;
  }
}

TEST_F(SimulationTest, ARecordThatCannotReachTheDiskIsAFailedWrite) {
  // Writes to /dev/full are taken into the buffer and fail when it is flushed:
  // the last records must still be found failing before the loop reports them
  // written.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const std::vector<std::int16_t> q = {1, 3, 8};
  CountProbabilities prob{};
  BuildCountTable(3, q.data(), -1.0f, prob);
  const CountDraw draw(prob, q.back());
  const Sampler sampler(normal_, model_);
  support::MemoryConsole con;
  ResultsFile scratch;
  ASSERT_TRUE(scratch.Open("/dev/full"));
  std::int32_t state = 2468;
  SimulationOutput out;
  EXPECT_EQ(SimulationStatus::kWriteFailed,
            Simulate(sampler, draw, 1, q.back(), state, scratch, con, out));
}

// The screen as it stood when the loop cleared it.
class ScreenBeforeClear : public support::MemoryConsole {
 public:
  void Clear() override {
    rows.clear();
    for (int r = 1; r <= kRows; ++r) rows.push_back(Row(r));
    MemoryConsole::Clear();
  }
  std::vector<std::string> rows;
};

// Amounts no results record can hold (2^127 or more) stop the run with the
// amount, not as a failed write. The reader's bounds keep real models far
// from it; a model made in memory is not bounded.
TEST_F(SimulationTest, AnAmountNoRecordCanHoldStopsTheRunWithIt) {
  LoadedModel huge;
  huge.nsuite = 1;
  huge.nvar = 1;
  huge.codes = {19};
  huge.proportion[0] = 1.0f;
  huge.factor[0][0][0] = 1.0f;
  huge.quantile[0][0].fill(1.5e38f);  // one deposit fits, two do not
  const std::vector<std::int16_t> q = {1, 3, 8};
  CountProbabilities prob{};
  BuildCountTable(3, q.data(), -1.0f, prob);
  const CountDraw draw(prob, q.back());
  const Sampler sampler(normal_, huge);
  support::MemoryConsole con;
  ResultsFile scratch;
  ASSERT_TRUE(scratch.Open(dir_.File("H.SCR")));
  std::int32_t state = 2468;
  SimulationOutput out;
  EXPECT_EQ(SimulationStatus::kTooLarge,
            Simulate(sampler, draw, 100, q.back(), state, scratch, con, out));
  // Two or more deposits of 1.5E+38: at least 3E+38, a finite float.
  EXPECT_GE(out.too_large, 3e38f);
}

TEST_F(SimulationTest, TroubleLinesFollowTheProgressNumberOnRowTwentyFive) {
  const std::vector<std::int16_t> q = {1, 3, 8};
  const int iterations = 200;
  CountProbabilities prob{};
  BuildCountTable(3, q.data(), -1.0f, prob);
  // What the screen shows, worked out from the draws: each iteration's number
  // at row 25, column 1; a trouble line goes on from column 6 and scrolls the
  // screen up, a second one of the same iteration starts at column 1.
  std::vector<std::string> shown;
  bool last_has_trouble = false;
  std::int32_t state = 2468;
  for (int it = 1; it <= iterations; ++it) {
    const int n = DrawCountLinear(prob, 8, NextUniform(state));
    std::string row25 = ProgressText(it);
    last_has_trouble = false;
    for (int d = 0; d < n; ++d) {
      DrawnDeposit deposit;
      SuiteTrouble trouble;
      if (DrawDeposit(state, normal_, model_, deposit, trouble)) {
        shown.push_back(row25 + SuiteTroubleLine(trouble));
        row25.clear();
        last_has_trouble = true;
      }
    }
  }
  ASSERT_GE(shown.size(), 3u);
  ASSERT_FALSE(last_has_trouble);

  const CountDraw draw(prob, q.back());
  const Sampler sampler(normal_, model_);
  ScreenBeforeClear con;
  ResultsFile scratch;
  ASSERT_TRUE(scratch.Open(dir_.File("S.SCR")));
  state = 2468;
  SimulationOutput out;
  ASSERT_EQ(SimulationStatus::kOk,
            Simulate(sampler, draw, iterations, q.back(), state, scratch, con, out));
  scratch.Close();
  ASSERT_EQ(25u, con.rows.size());
  EXPECT_EQ(ProgressText(iterations), con.rows[24].substr(0, 5));
  EXPECT_EQ(std::string(75, ' '), con.rows[24].substr(5));
  for (std::size_t k = 0; k < shown.size() && k < 24; ++k) {
    const std::string& row = con.rows[23 - k];
    const std::string& line = shown[shown.size() - 1 - k];
    EXPECT_EQ(line, row.substr(0, line.size())) << k;
  }
}

TEST(ProgressTextTest, IsThePicture) {
  for (int it : {1, 9, 10, 999, 4999})
    EXPECT_EQ(common::FormatPicture("#####", {double(it)}), ProgressText(it)) << it;
}

}  // namespace
}  // namespace assess
