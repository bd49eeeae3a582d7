/*
 * Checks the economic summary of an area against figures worked by hand from a small fixture of
 * eight iterations, one run and two price factors. A test builds a fresh fixture record, spoils or
 * extends it where needed, and passes it through Of, which keeps the result, both summaries and
 * the error text together. The checks then read the scopes by position, totals ahead of the run
 * within a price factor, or compare the refusal message word for word.
 */
#include "report/economic_summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "report/economic_fixture.h"

namespace report {
namespace {

struct Summarized {
  AreaSummary area;
  std::vector<ScenarioSummary> econ;
  std::string error;
  bool ok = false;
};

// Takes the record by value, so a test can spoil its own copy and move it in. After a refusal the
// tests read just ok and error, not the summaries.
Summarized Of(record::AreaRecord r) {
  Summarized s;
  s.ok = SummarizeAreaAndEconomics("E1", std::move(r), &s.area, &s.econ, &s.error);
  return s;
}

// Looks up by code, so the checks do not depend on the order of the list. The reference points
// into s, which must outlive it; a missing code throws and so fails the test instead of reading a
// wrong entry.
const EconomicCommodity& Commodity(const EconomicScopeSummary& s, int code) {
  for (const EconomicCommodity& c : s.commodities) {
    if (c.code == code) return c;
  }
  throw std::runtime_error("no commodity " + std::to_string(code));
}

// Expected values worked by hand (and the Wilson ends by a short script) from
// the fixture's lists.
TEST(EconomicSummaryTest, ScopesOfTheHandWorkedScreening) {
  const Summarized s = Of(fixture::EconomicArea());
  ASSERT_TRUE(s.ok) << s.error;
  ASSERT_EQ(1u, s.econ.size());
  const ScenarioSummary& e = s.econ[0];
  EXPECT_FALSE(e.totals_stale);
  EXPECT_EQ("BASE", e.basis.name);
  EXPECT_TRUE(e.basis.scopes.empty());
  // Two price factors times two scopes (the totals and run 1) make four. ASSERT, because the lines
  // below index into the list.
  ASSERT_EQ(4u, e.scopes.size());
  // Factor order, the totals before the runs.
  EXPECT_EQ(0, e.scopes[0].run_id);
  EXPECT_EQ(-1, e.scopes[0].run_index);
  EXPECT_EQ(1, e.scopes[1].run_id);
  EXPECT_EQ(0, e.scopes[1].run_index);
  EXPECT_EQ(1.5, e.scopes[2].price_factor);
  // Id 0 stands for the totals; an id comes once although it has a scope at both factors.
  EXPECT_EQ((std::vector<int>{0, 1}), ScopeRunIds(e));

  const EconomicScopeSummary& t1 = e.scopes[0];
  EXPECT_EQ(12, t1.deposits);
  EXPECT_EQ(5, t1.economic_deposits);
  EXPECT_DOUBLE_EQ(5.0 / 12.0, *t1.fraction_economic);
  EXPECT_EQ(4, t1.iterations_with_economic);
  EXPECT_EQ(0.5, t1.p_economic);
  EXPECT_NEAR(0.2152125268244419, t1.p_economic_interval.low, 1e-12);
  EXPECT_NEAR(0.7847874731755581, t1.p_economic_interval.high, 1e-12);
  EXPECT_EQ(2, t1.extrapolated);
  EXPECT_EQ(1, t1.no_ore);
  // Copper: economic {0,0,20,0,40,0,60,70} beside in place 0..70; gold,
  // unpriced, economic 0 throughout beside 1.
  ASSERT_EQ(2u, t1.commodities.size());
  const EconomicCommodity& cu = Commodity(t1, 2);
  EXPECT_EQ(23.75, cu.economic.summary.mean);
  EXPECT_EQ(35.0, cu.in_place.summary.mean);
  EXPECT_DOUBLE_EQ(23.75 / 35.0, *cu.share);
  EXPECT_EQ(0.5, cu.economic.summary.p_none);
  // at_least[2] is the 0.5 level: rank ceil(8 * 0.5) = 4 of the sorted 0,0,0,0,20,40,60,70 gives
  // 0. at_least[3] is the 0.1 level: rank ceil(8 * 0.9) = 8 gives 70.
  EXPECT_EQ(0.0, cu.economic.summary.at_least[2].amount);
  EXPECT_EQ(70.0, cu.economic.summary.at_least[3].amount);
  const EconomicCommodity& au = Commodity(t1, 4);
  EXPECT_EQ(0.0, au.economic.summary.mean);
  EXPECT_EQ(1.0, au.economic.summary.p_none);
  EXPECT_EQ(0.0, *au.share);
  // The NPV sums {0,0,5,0,10,0,15,30}: sorted 0,0,0,0,5,10,15,30.
  EXPECT_EQ(7.5, t1.npv.summary.mean);
  EXPECT_EQ(0.0, t1.npv.summary.at_least[2].amount);
  EXPECT_EQ(30.0, t1.npv.summary.at_least[3].amount);

  const EconomicScopeSummary& t15 = e.scopes[2];
  // At factor 1.5, 9 of 12 deposits are economic, in 6 of 8 iterations. Copper's economic mean
  // rises from 190/8 = 23.75 to 230/8 = 28.75, while the 35 in place stays.
  EXPECT_DOUBLE_EQ(0.75, *t15.fraction_economic);
  EXPECT_EQ(0.75, t15.p_economic);
  EXPECT_NEAR(0.40926987910258916, t15.p_economic_interval.low, 1e-12);
  EXPECT_NEAR(0.9285223111419724, t15.p_economic_interval.high, 1e-12);
  EXPECT_DOUBLE_EQ(28.75 / 35.0, *Commodity(t15, 2).share);
  EXPECT_EQ(20.0, Commodity(t15, 2).economic.summary.at_least[2].amount);
  EXPECT_EQ(13.75, t15.npv.summary.mean);
  EXPECT_EQ(4.0, t15.npv.summary.at_least[2].amount);
}

TEST(EconomicSummaryTest, StaleTotalsAreLeftOutAndMarked) {
  record::AreaRecord r = fixture::EconomicArea();
  r.state.totals_sha256 = "totals-2";  // another addition since the screening
  const Summarized s = Of(std::move(r));
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_TRUE(s.econ[0].totals_stale);
  // The state's digest no longer matches the one screened, so the totals drop out at both factors
  // and run 1 remains with its two scopes.
  ASSERT_EQ(2u, s.econ[0].scopes.size());
  EXPECT_EQ(1, s.econ[0].scopes[0].run_id);
  EXPECT_EQ(1, s.econ[0].scopes[1].run_id);
  EXPECT_EQ((std::vector<int>{1}), ScopeRunIds(s.econ[0]));
}

// A run made after the screening: no scope of it, and the totals it was
// added to are stale.
TEST(EconomicSummaryTest, ARunMadeAfterTheScreeningIsListed) {
  record::AreaRecord r = fixture::EconomicArea();
  fixture::AddRun(r, 28, true, {fixture::Amounts(2, {1, 1, 1, 1, 1, 1, 1, 1})});
  // The totals are set by hand to include the new run's 1 per iteration: 0 + 1 = 1 up to 70 + 1 =
  // 71.
  r.totals[0].amounts = {1, 11, 21, 31, 41, 51, 61, 71};
  r.state.totals_sha256 = "totals-2";
  const Summarized s = Of(std::move(r));
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_EQ((std::vector<int>{2}), s.econ[0].unscreened_runs);
  EXPECT_TRUE(s.econ[0].totals_stale);
  EXPECT_EQ((std::vector<int>{1}), ScopeRunIds(s.econ[0]));
  EXPECT_TRUE(Of(fixture::EconomicArea()).econ[0].unscreened_runs.empty());
}

TEST(EconomicSummaryTest, NoDepositsHasNoFraction) {
  record::AreaRecord r = fixture::EconomicArea();
  for (record::EconomicScope& scope : r.economics[0].scopes) {
    // The lists keep their eight entries, one per iteration, since a list of another length would
    // be refused.
    scope.deposits.assign(8, 0);
    scope.economic_deposits.assign(8, 0);
    scope.extrapolated.assign(8, 0);
    scope.no_ore.assign(8, 0);
    scope.amounts.clear();
    scope.npv_sum.assign(8, 0.0);
  }
  const Summarized s = Of(std::move(r));
  ASSERT_TRUE(s.ok) << s.error;
  // 0 of 0 deposits has no fraction, whereas 0 of 8 iterations is a proper proportion of 0.
  EXPECT_FALSE(s.econ[0].scopes[0].fraction_economic.has_value());
  EXPECT_EQ(0.0, s.econ[0].scopes[0].p_economic);
  EXPECT_EQ(0.0, s.econ[0].scopes[0].p_economic_interval.low);
}

TEST(EconomicSummaryTest, RefusesScreeningsThatDoNotHoldTogether) {
  struct Case {
    const char* error;
    void (*spoil)(record::EconomicScenario&);
  };
  // The record's order differs from the summary's: here scopes[0] is run 1 at factor 1 and
  // scopes[3] belongs to the totals. Messages count iterations from 1, so index 2 is iteration 3.
  const Case cases[] = {
      {"SCENARIO BASE, RUN 1, PRICE FACTOR 1 HAS 7 NPV SUMS FOR 8 ITERATIONS",
       [](record::EconomicScenario& e) { e.scopes[0].npv_sum.pop_back(); }},
      {"SCENARIO BASE, RUN 1, PRICE FACTOR 1 HAS 9 ECONOMIC AMOUNTS FOR 8 ITERATIONS",
       [](record::EconomicScenario& e) { e.scopes[0].amounts[0].amounts.push_back(1); }},
      {"SCENARIO BASE, RUN 1, PRICE FACTOR 1: THE COUNTS OF ITERATION 3 DO NOT FIT",
       [](record::EconomicScenario& e) { e.scopes[0].economic_deposits[2] = 3; }},
      {"SCENARIO BASE, RUN 1, PRICE FACTOR 1: THE COUNTS OF ITERATION 1 DO NOT FIT",
       [](record::EconomicScenario& e) { e.scopes[0].deposits[0] = -1; }},
      {"SCENARIO BASE, RUN 1, PRICE FACTOR 1: THE NPV SUM OF ITERATION 2 IS OUT OF RANGE",
       [](record::EconomicScenario& e) {
         // Infinity here and NaN and the finite -2e30 below are all refused, so the check limits
         // the size of a sum as well as ruling out non-finite ones.
         e.scopes[0].npv_sum[1] = std::numeric_limits<double>::infinity();
       }},
      {"SCENARIO BASE, RUN 1, PRICE FACTOR 1: THE NPV SUM OF ITERATION 3 IS OUT OF RANGE",
       [](record::EconomicScenario& e) { e.scopes[0].npv_sum[2] = std::nan(""); }},
      {"SCENARIO BASE, RUN 1, PRICE FACTOR 1: THE NPV SUM OF ITERATION 8 IS OUT OF RANGE",
       [](record::EconomicScenario& e) { e.scopes[0].npv_sum[7] = -2e30; }},
      {"SCENARIO BASE, RUN 1, PRICE FACTOR 2: THE SCENARIO HAS NO SUCH PRICE FACTOR",
       [](record::EconomicScenario& e) { e.scopes[0].price_factor = 2; }},
      {"SCENARIO BASE, RUN 7, PRICE FACTOR 1: THE AREA HAS NO SUCH RUN",
       [](record::EconomicScenario& e) { e.scopes[0].run_id = 7; }},
      {"SCENARIO BASE, TOTALS, PRICE FACTOR 1 IS LISTED TWICE",
       [](record::EconomicScenario& e) { e.scopes[3].price_factor = 1; }},
      {"SCENARIO BASE, RUN 1, PRICE FACTOR 1: COMMODITY 7 HAS NO IN-PLACE AMOUNT",
       [](record::EconomicScenario& e) {
         e.scopes[0].amounts.push_back(fixture::Amounts(7, {0, 0, 0, 0, 0, 0, 0, 1}));
       }},
      {"SCENARIO BASE, RUN 1, PRICE FACTOR 1: COMMODITY 47 IS NOT VALID",
       [](record::EconomicScenario& e) { e.scopes[0].amounts[0].code = 47; }},
  };
  for (const Case& c : cases) {
    // A fresh record per case keeps one case's damage from causing the next one's message.
    record::AreaRecord r = fixture::EconomicArea();
    c.spoil(r.economics[0]);
    const Summarized s = Of(std::move(r));
    EXPECT_FALSE(s.ok) << c.error;
    EXPECT_EQ(c.error, s.error);
  }
  record::AreaRecord twice = fixture::EconomicArea();
  twice.economics.push_back(twice.economics[0]);
  EXPECT_EQ("SCENARIO BASE IS LISTED TWICE", Of(std::move(twice)).error);
}

}  // namespace
}  // namespace report
