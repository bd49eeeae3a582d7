/*
 * Replays a small made-up area through ScreeningVisitor and checks the tallies against sums
 * computed here independently. Area generates the deposits, Replay hands them over run by run, and
 * Sums repeats the 4-byte additions in the same order, which is why the amounts can be compared
 * exactly. The tests cover separate totals of two added runs, one added run, and none at all.
 */
#include "econ/screening_visitor.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "econ/test_scenario.h"

namespace econ {
namespace {

constexpr int kIterations = 4;

// One call of Visit: iteration counts from 1 and deposit from 0, as Area fills them.
struct Fed {
  int iteration, deposit;
  float tonnage;
  std::vector<float> contained;  ///< per variable 2..NVAR
};

// Three runs: 1 (model 17, added; copper and gold), 2 (model 28, not added;
// copper twice, zinc), 3 (model 17, added; gold alone).
struct Area {
  record::AreaRecord record;
  // The repeated 2 makes two variables share a commodity, and the runs' differing lists give the
  // totals a commodity, 2, that run 3 lacks.
  std::vector<std::vector<int>> codes = {{2, 4}, {2, 2, 30}, {4}};
  std::vector<std::vector<Fed>> fed;

  Area() {
    record.area.iterations = kIterations;
    const int models[] = {17, 28, 17};
    for (int r = 0; r < 3; ++r) {
      record::Run run;
      run.run_id = r + 1;
      run.model = models[r];
      run.seed_state = 1000 + r;
      if (r != 1) run.added_at = "2027-01-01T00:00:00+00:00";
      record.runs.push_back(run);
    }
    float x = 0.37f;
    for (int r = 0; r < 3; ++r) {
      fed.emplace_back();
      for (int it = 1; it <= kIterations; ++it) {
        // The count differs by run and iteration, from 1 deposit (first run, iteration 1) to 6
        // (third run, iteration 4), so deposits put in the wrong place change the counts.
        for (int d = 0; d < it + r; ++d) {
          // Keeps the fractional part, so x stays in [0, 1) and the sequence is the same each
          // time: 0.37 gives 1.369 and then 0.369.
          x = x * 3.7f - static_cast<float>(static_cast<int>(x * 3.7f));
          const float t = 1e5f + 3e7f * x;
          std::vector<float> c;
          // The offset grows with m, so the variables of one deposit hold different positive
          // amounts and a mix-up of slots shows.
          for (std::size_t m = 0; m < codes[static_cast<std::size_t>(r)].size(); ++m)
            c.push_back(t * 0.004f * (x + 0.1f * static_cast<float>(m + 1)));
          fed.back().push_back({it, d, t, c});
        }
      }
    }
  }
};

// BeginRun comes before the deposits of its run because it chooses the tallies and seed state they
// are screened with.
void Replay(ScreeningVisitor& visitor, const Area& area) {
  for (std::size_t r = 0; r < area.fed.size(); ++r) {
    visitor.BeginRun(r);
    for (const Fed& f : area.fed[r]) visitor.Visit(f.iteration, f.deposit, f.tonnage, f.contained);
  }
}

// code -> per-iteration 4-byte sums of the runs' deposits in run order, each
// deposit's variables of one commodity added first; the ore tonnage as 19.
std::map<int, std::vector<float>> Sums(const Area& area, const std::vector<int>& runs) {
  // The map keeps its codes ascending, the order in which a tally lists them.
  std::map<int, std::vector<float>> sums;
  for (int r : runs) {
    const auto& codes = area.codes[static_cast<std::size_t>(r)];
    for (const Fed& f : area.fed[static_cast<std::size_t>(r)]) {
      std::map<int, float> deposit = {{19, f.tonnage}};
      // Added within the deposit before going into the iteration's sum; adding each variable
      // straight to the sum could round differently.
      for (std::size_t m = 0; m < codes.size(); ++m) deposit[codes[m]] += f.contained[m];
      for (const auto& [code, amount] : deposit) {
        auto& s = sums[code];
        // Sizes the list when a code first appears; later calls change nothing.
        s.resize(kIterations, 0.0f);
        s[static_cast<std::size_t>(f.iteration - 1)] += amount;
      }
    }
  }
  return sums;
}

Scenario WithoutCosts() {
  Scenario s;
  std::vector<std::string> problems;
  EXPECT_TRUE(ParseScenario("t", kTestScenario, &s, &problems));
  // A cost curve with a = 0 costs nothing at any capacity, so a priced metal leaves a positive NPV
  // at any depth.
  for (auto& [name, f] : s.facilities) f.capital.a = f.operating.a = 0;
  for (Price& p : s.prices) p.charge = 0;
  return s;
}

TEST(ScreeningVisitorTest, EachScopeTalliesItsDepositsInOrderAndTheTotalsOnlyTheAddedRuns) {
  const Scenario s = WithoutCosts();  // every deposit with copper or gold is economic
  // The visitor keeps a reference to area.record, so the area is declared first and outlives it.
  const Area area;
  ScreeningVisitor visitor(s, area.record, area.codes);
  Replay(visitor, area);
  struct Case {
    const char* scope;
    const EconomicTally* tally;
    std::vector<int> runs;
  };
  // The runs are given as indexes from 0; the totals leave out index 1, which was not added.
  const Case cases[] = {{"run 1", &visitor.run(0), {0}},
                        {"run 2", &visitor.run(1), {1}},
                        {"run 3", &visitor.run(2), {2}},
                        {"totals", visitor.totals(), {0, 2}}};
  for (const Case& c : cases) {
    ASSERT_NE(nullptr, c.tally) << c.scope;
    const auto want = Sums(area, c.runs);
    std::vector<int> codes;
    for (const auto& entry : want) codes.push_back(entry.first);
    EXPECT_EQ(codes, c.tally->codes()) << c.scope;
    const FactorResults& r = c.tally->results()[0];
    for (std::size_t k = 0; k < codes.size(); ++k) {
      for (int i = 0; i < kIterations; ++i)
        EXPECT_EQ(want.at(codes[k])[static_cast<std::size_t>(i)],
                  r.economic[k][static_cast<std::size_t>(i)])
            << c.scope << " code " << codes[k] << " iteration " << i + 1;
    }
    for (int i = 0; i < kIterations; ++i) {
      int deposits = 0;
      // Matches the loop in Area: in iteration 1 the totals hold 1 + 3 = 4 deposits.
      for (int run : c.runs) deposits += i + 1 + run;
      EXPECT_EQ(deposits, r.deposits[static_cast<std::size_t>(i)]) << c.scope;
      EXPECT_EQ(deposits, r.economic_deposits[static_cast<std::size_t>(i)]) << c.scope;
    }
  }
}

TEST(ScreeningVisitorTest, ADepositHasTheSameDepthInItsRunAndInTheTotals) {
  // With costs, the NPVs depend on the depth (open pit or underground): the
  // NPV sums of run 1 and run 3 make those of the totals.
  Scenario s;
  std::vector<std::string> problems;
  ASSERT_TRUE(ParseScenario("t", kTestScenario, &s, &problems));
  // Operating costs remain, and they differ between the pit and the underground mine, so a depth
  // that differed between the scopes could show in the NPV.
  for (auto& [name, f] : s.facilities) f.capital.a = 0;
  const Area area;
  ScreeningVisitor visitor(s, area.record, area.codes);
  Replay(visitor, area);
  for (int i = 0; i < kIterations; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const double runs =
        visitor.run(0).results()[0].npv_sum[at] + visitor.run(2).results()[0].npv_sum[at];
    // The totals add the deposits one after another while here two partial sums are joined, so
    // rounding may differ; the 1e-6 covers sums near zero.
    EXPECT_NEAR(runs, visitor.totals()->results()[0].npv_sum[at], 1e-9 * std::abs(runs) + 1e-6);
    EXPECT_EQ(visitor.run(0).results()[0].economic_deposits[at] +
                  visitor.run(2).results()[0].economic_deposits[at],
              visitor.totals()->results()[0].economic_deposits[at]);
  }
}

TEST(ScreeningVisitorTest, TheTotalsOfOneAddedRunAreThatRunsTallies) {
  Scenario s;
  std::vector<std::string> problems;
  ASSERT_TRUE(ParseScenario("t", kTestScenario, &s, &problems));
  // Two factors, so that the results are compared for more than the first one.
  s.price_factors = {0.5, 1.0};
  Area area;
  area.record.runs[2].added_at.reset();  // run 1 alone is added
  ScreeningVisitor visitor(s, area.record, area.codes);
  Replay(visitor, area);
  // The view now leads to run 1's own tally, so the sums and counts worked out here are the
  // independent check.
  ASSERT_NE(nullptr, visitor.totals());
  // The totals of the area's deposits as the plain sums make them.
  const auto want = Sums(area, {0});
  std::vector<int> codes;
  for (const auto& entry : want) codes.push_back(entry.first);
  EXPECT_EQ(codes, visitor.totals()->codes());
  ASSERT_EQ(2u, visitor.totals()->results().size());
  for (std::size_t f = 0; f < 2; ++f) {
    const FactorResults& run = visitor.run(0).results()[f];
    const FactorResults& totals = visitor.totals()->results()[f];
    EXPECT_EQ(run.economic, totals.economic);
    EXPECT_EQ(run.npv_sum, totals.npv_sum);
    EXPECT_EQ(run.economic_deposits, totals.economic_deposits);
    // The first run feeds as many deposits as the iteration's number.
    for (int i = 0; i < kIterations; ++i)
      EXPECT_EQ(i + 1, totals.deposits[static_cast<std::size_t>(i)]) << i;
  }
}

TEST(ScreeningVisitorTest, TheOreTonnageEarnsNothingAndNoAddedRunMeansNoTotals) {
  Scenario s = WithoutCosts();
  // Gives the ore tonnage a full price, so that a screening which let it earn would make these
  // deposits economic.
  Price ore;
  ore.commodity = 19;
  ore.price = 1000;
  ore.recovery = ore.payable = 1;
  s.prices.push_back(ore);
  Area area;
  // The deposits were generated with the old lists, so some carry more amounts than the one
  // variable left; Feed ignores the surplus.
  area.codes = {{30}, {30}, {30}};  // zinc, which has no price
  for (record::Run& run : area.record.runs) run.added_at.reset();
  ScreeningVisitor visitor(s, area.record, area.codes);
  Replay(visitor, area);
  EXPECT_EQ(nullptr, visitor.totals());
  for (std::size_t r = 0; r < 3; ++r) {
    const FactorResults& result = visitor.run(r).results()[0];
    for (int i = 0; i < kIterations; ++i) {
      // Shows that deposits did arrive, so the zero below is a verdict and not an empty tally.
      EXPECT_GT(result.deposits[static_cast<std::size_t>(i)], 0);
      EXPECT_EQ(0, result.economic_deposits[static_cast<std::size_t>(i)]) << r;
    }
  }
}

}  // namespace
}  // namespace econ
