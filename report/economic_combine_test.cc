/*
 * Checks the summing of economic screenings over areas, and the map properties taken from the same
 * summaries, against figures worked by hand. Each test changes records from the shared fixture,
 * summarises them through Areas and compares sums, warnings or error texts. E1 is screened at
 * factors 1 and 1.5, E2 at factor 1 only and under another digest, and E3 not at all.
 */
#include "report/economic_combine.h"

#include <gtest/gtest.h>

#include "report/economic_fixture.h"
#include "report/map_scenario.h"

namespace report {
namespace {

// Position i in both vectors belongs to the same area, the pairing that CombineEconomics relies
// on.
struct Areas {
  std::vector<AreaSummary> areas;
  std::vector<std::vector<ScenarioSummary>> econ;
  void Add(const std::string& name, record::AreaRecord r) {
    areas.emplace_back();
    econ.emplace_back();
    std::string error;
    EXPECT_TRUE(SummarizeAreaAndEconomics(name, std::move(r), &areas.back(), &econ.back(), &error))
        << error;
  }
};

// E2: E1's in-place amounts, screened at price factor 1 only, under another
// scenario file of the same name: one economic deposit of copper 10 in
// iteration 2 (NPV 3).
record::AreaRecord SecondArea() {
  record::AreaRecord r = fixture::EconomicArea();
  r.area.short_name = "E2";
  r.runs[0].seed_state = 2002;
  record::EconomicScenario& e = r.economics[0];
  e.sha256 = std::string(64, 'f');
  e.price_factors = {1.0};
  // The fixture lists run and totals at factor 1, then run and totals at 1.5, so cutting after the
  // second scope leaves factor 1 alone.
  e.scopes.erase(e.scopes.begin() + 2, e.scopes.end());
  const std::vector<std::int32_t> deposits = {0, 1, 2, 1, 3, 1, 2, 2};
  // Run and totals get the same figures, as the area has a single run. The rebuilt scopes also
  // have zero extrapolated counts, so a sum shows E1's alone.
  for (record::EconomicScope& s : e.scopes) {
    s = fixture::EconomicScopeOf(s.run_id, 1.0, {fixture::Amounts(2, {0, 10, 0, 0, 0, 0, 0, 0})},
                                 deposits, {0, 1, 0, 0, 0, 0, 0, 0}, {0, 3, 0, 0, 0, 0, 0, 0});
  }
  return r;
}

// Hand sums: copper economic {0,10,20,0,40,0,60,70} (mean 25) beside in place
// 2 x {0,...,70} (mean 70); economic deposits {0,1,1,0,1,0,1,2}: 5 of 8
// iterations, 6 of 24 deposits; NPV sums {0,3,5,0,10,0,15,30}, mean 7.875.
TEST(EconomicCombineTest, SumsIterationByIterationAndListsDigestsAndLacking) {
  Areas a;
  a.Add("E1", fixture::EconomicArea());
  a.Add("E2", SecondArea());
  record::AreaRecord none = fixture::EconomicArea();
  none.area.short_name = "E3";
  none.economics.clear();
  a.Add("E3", std::move(none));

  std::vector<std::string> warnings;
  const std::vector<ScenarioSummary> sum = CombineEconomics(a.areas, a.econ, &warnings);
  ASSERT_EQ(1u, sum.size());
  const ScenarioSummary& s = sum[0];
  EXPECT_EQ("BASE", s.basis.name);
  ASSERT_EQ(2u, s.digests.size());
  EXPECT_EQ("E1", s.digests[0].first);
  EXPECT_EQ(std::string(64, 'e'), s.digests[0].second);
  EXPECT_EQ(std::string(64, 'f'), s.digests[1].second);
  EXPECT_EQ((std::vector<std::string>{"E3"}), s.lacking);
  ASSERT_EQ(1u, s.scopes.size());  // factor 1.5 is not in E2

  const EconomicScopeSummary& t = s.scopes[0];
  EXPECT_EQ(0, t.run_id);
  EXPECT_EQ(1.0, t.price_factor);
  EXPECT_EQ((std::vector<double>{0, 10, 20, 0, 40, 0, 60, 70}), t.commodities[0].economic.values);
  EXPECT_EQ(25.0, t.commodities[0].economic.summary.mean);
  // Each area has an in-place mean of 35. E3's in-place amounts must stay out as well, or the mean
  // would be 105 and the share would compare different sets of areas.
  EXPECT_EQ(70.0, t.commodities[0].in_place.summary.mean);
  EXPECT_DOUBLE_EQ(25.0 / 70.0, *t.commodities[0].share);
  // Each area has 0+1+2+1+3+1+2+2 = 12 deposits; 5 of E1's and 1 of E2's are economic, and 6 / 24
  // gives the fraction 0.25.
  EXPECT_EQ(24, t.deposits);
  EXPECT_EQ(6, t.economic_deposits);
  EXPECT_EQ(0.25, *t.fraction_economic);
  EXPECT_EQ(5, t.iterations_with_economic);
  EXPECT_EQ(0.625, t.p_economic);
  EXPECT_EQ(7.875, t.npv.summary.mean);
  EXPECT_EQ(2, t.extrapolated);  // E1's; E2's scopes have none

  // Within a scenario the order is fixed: lacking areas, then differing digests, then dropped
  // factors.
  ASSERT_EQ(3u, warnings.size());
  EXPECT_EQ(
      "WARNING: E3 IS NOT IN THE SUM OF SCENARIO BASE: IT HOLDS NO SUCH SCENARIO OR ITS TOTALS "
      "WERE SCREENED BEFORE THEIR LATEST ADDITION",
      warnings[0]);
  EXPECT_EQ(
      "WARNING: THE AREAS' SCENARIOS NAMED BASE DIFFER (SEE THEIR SHA-256): TRACTS MAY DIFFER IN "
      "DEPTH ON PURPOSE, OTHERWISE SCREEN THEM ALIKE",
      warnings[1]);
  EXPECT_EQ(
      "WARNING: PRICE FACTOR 1.5 OF SCENARIO BASE IS LEFT OUT: NOT EVERY AREA WAS SCREENED AT IT",
      warnings[2]);
}

TEST(EconomicCombineTest, StaleTotalsStayOutOfTheSum) {
  Areas a;
  a.Add("E1", fixture::EconomicArea());
  record::AreaRecord stale = SecondArea();
  // The scenario still carries totals-1 as the digest it was screened against, so this mismatch
  // makes its totals stale.
  stale.state.totals_sha256 = "totals-2";
  a.Add("E2", std::move(stale));
  std::vector<std::string> warnings;
  const std::vector<ScenarioSummary> sum = CombineEconomics(a.areas, a.econ, &warnings);
  EXPECT_EQ((std::vector<std::string>{"E2"}), sum[0].lacking);
  // An area that is left out cannot remove a factor, although E2 has no screening at 1.5.
  ASSERT_EQ(2u, sum[0].scopes.size());  // both of E1's factors
  // Only E1 counts: 190 / 8 = 23.75 economic and 280 / 8 = 35 in place.
  EXPECT_EQ(23.75, sum[0].scopes[0].commodities[0].economic.summary.mean);
  EXPECT_EQ(35.0, sum[0].scopes[0].commodities[0].in_place.summary.mean);
  // E2's digest differs too, but digests are compared among the summed areas only, so the one
  // warning is that E2 is lacking.
  EXPECT_EQ(1u, warnings.size());
}

TEST(EconomicCombineTest, MapPropertiesAreTheTotalsMeansAtFactorOne) {
  Areas a;
  a.Add("E1", fixture::EconomicArea());
  a.Add("E2", SecondArea());
  record::AreaRecord none = fixture::EconomicArea();
  none.area.short_name = "E3";
  none.economics.clear();
  a.Add("E3", std::move(none));
  AreaProperties props;
  std::string error;
  ASSERT_TRUE(EconomicMapProperties("BASE", a.areas, a.econ, &props, &error)) << error;
  using List = std::vector<std::pair<std::string, std::optional<double>>>;
  // Gold has no price, so its economic mean is 0 and not absent. E2's single 10 in 8 iterations
  // gives 1.25, while E3, without a screening, has the same properties with no value.
  EXPECT_EQ((List{{"c2_economic_mean", 23.75}, {"c4_economic_mean", 0.0}}), props["E1"]);
  EXPECT_EQ((List{{"c2_economic_mean", 1.25}, {"c4_economic_mean", 0.0}}), props["E2"]);
  EXPECT_EQ((List{{"c2_economic_mean", std::nullopt}, {"c4_economic_mean", std::nullopt}}),
            props["E3"]);

  EXPECT_FALSE(EconomicMapProperties("OTHER", a.areas, a.econ, &props, &error));
  EXPECT_EQ("NO AREA HOLDS SCENARIO OTHER WITH ITS CURRENT TOTALS", error);
  Areas b;
  record::AreaRecord no_one = fixture::EconomicArea();
  // Dropping the first two scopes removes factor 1 altogether, which the map needs for its means.
  no_one.economics[0].price_factors = {1.5, 2.0};
  no_one.economics[0].scopes.erase(no_one.economics[0].scopes.begin(),
                                   no_one.economics[0].scopes.begin() + 2);
  b.Add("E1", std::move(no_one));
  EXPECT_FALSE(EconomicMapProperties("BASE", b.areas, b.econ, &props, &error));
  EXPECT_EQ("E1: SCENARIO BASE HAS NO PRICE FACTOR 1", error);
}

}  // namespace
}  // namespace report
