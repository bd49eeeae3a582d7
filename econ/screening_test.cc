/*
 * Runs ScreenDeposit on scenarios parsed from kTestScenario and compares the results with numbers
 * worked out beforehand. The table test follows each deposit from capacity and life through costs
 * and revenue to the NPV, so the first value that fails shows where the chain changed. The other
 * tests pin the strict hurdle, the deposit without ore and the exact unit constants. Changing the
 * figures in kTestScenario makes the expected numbers here stale.
 */
#include "econ/screening.h"

#include <gtest/gtest.h>

#include <cmath>

#include "econ/test_scenario.h"

namespace econ {
namespace {

Scenario Parsed(const std::string& text) {
  Scenario s;
  std::vector<std::string> problems;
  // A failed parse is reported but does not end the test. The message is evaluated only on
  // failure, so problems may be empty after a good parse.
  EXPECT_TRUE(ParseScenario("test.toml", text, &s, &problems)) << problems.front();
  return s;
}

// Rows are filled by position: a field added or moved here shifts the values in the table.
struct Case {
  const char* what;
  DepositInput deposit;
  double factor = 1.0;
  // Scenario changes.
  double rate = 0.1;
  int development = 0;
  double royalty = 0, tax = 0;
  bool road = false;
  // Expected, worked out independently (a Python transcription of the chain
  // in the header, run once).
  double capacity, life, capital, operating, revenue, yearly, npv;
  bool economic, extrapolated;
  const char* method;
  const char* mill;
};

TEST(ScreeningTest, TheChainWorkedOutIndependently) {
  // Model 5 has no mill of its own and gets the default, mill1; 50 m is within the open-pit limit
  // of 300 m. Capacity is 0.01 * 1e6^0.75 = 316.23 t per day, life 1e6 / (316.23 * 350) = 9.035
  // years.
  const DepositInput pit = {5, 50, 1e6, {{2, 1e4}, {4, 1.0}}};
  const DepositInput copper_only = {5, 50, 1e6, {{2, 1e4}}};
  // In the underground row 5946 t per day is 6554 short tons, above max_x = 5000, hence
  // extrapolated. In the row with development years the expected NPV takes half the capital at
  // once and half a year later, and discounts the yearly cash by two more years; the tax falls on
  // cash less capital / life, 162056.69 / 9.035 = 17936 a year.
  const Case cases[] = {
      {"open pit, small, copper and gold (troy ounces, a charge)", pit, 1.0, 0.1, 0, 0, 0, false,
       316.2277660168379, 9.035079029052513, 162056.69460751364, 813638.9276332443,
       6492983.554746268, 5679344.627113024, 32625818.545240678, true, false, "pit", "mill1"},
      {"open pit, large",
       {5, 300, 2e8, {{2, 1e6}}},
       1.0,
       0.1,
       0,
       0,
       0,
       false,
       16817.928305074292,
       33.977346142934884,
       1921549.272068848,
       14426896.17004425,
       125819126.13233706,
       111392229.96229282,
       1068304788.1839579,
       true,
       false,
       "bigpit",
       "mill1"},
      {"underground below the pit, X above the stated range, lead in pounds, model 17's mill",
       {17, 500, 5e7, {{2, 2.5e5}, {9, 1e5}}},
       1.0,
       0.1,
       0,
       0,
       0,
       false,
       5946.035575013606,
       24.02561186439184,
       3052766.3379019964,
       22827209.088348676,
       49686647.2910967,
       26859438.202748027,
       238338895.33305123,
       true,
       true,
       "deep",
       "mill2"},
      {"molybdenum has no price and earns nothing",
       {5, 50, 1e6, {{2, 1e4}, {4, 1.0}, {3, 500.0}}},
       1.0,
       0.1,
       0,
       0,
       0,
       false,
       316.2277660168379,
       9.035079029052513,
       162056.69460751364,
       813638.9276332443,
       6492983.554746268,
       5679344.627113024,
       32625818.545240678,
       true,
       false,
       "pit",
       "mill1"},
      {"at i = 0 the annuity factor is the life", copper_only, 1.0, 0.0, 0, 0, 0, false,
       316.2277660168379, 9.035079029052513, 162056.69460751364, 813638.9276332443,
       4731557.949026937, 3917919.021393692, 35236651.29311258, true, false, "pit", "mill1"},
      {"two development years, royalty and tax", pit, 1.0, 0.1, 2, 0.05, 0.3, false,
       316.2277660168379, 9.035079029052513, 162056.69460751364, 813638.9276332443,
       6492983.554746268, 3753667.731345897, 17754893.907825205, true, false, "pit", "mill1"},
      {"a road of 12 km at 100,000 of 2000 per km", copper_only, 1.0, 0.1, 0, 0, 0, true,
       316.2277660168379, 9.035079029052513, 2562056.6946075135, 813638.9276332443,
       4731557.949026937, 3917919.021393692, 20056792.575433098, true, false, "pit", "mill1"},
      {"capacity clamped to min_tpd",
       {5, 50, 1e4, {{2, 100.0}}},
       1.0,
       0.1,
       0,
       0,
       0,
       false,
       100.0,
       0.2857142857142857,
       83395.72769844453,
       343037.06183813943,
       1496250.0,
       1153212.9381618607,
       226403.92655252418,
       true,
       false,
       "pit",
       "mill1"},
      {"price factor 0.5", copper_only, 0.5, 0.1, 0, 0, 0, false, 316.2277660168379,
       9.035079029052513, 162056.69460751364, 813638.9276332443, 2365778.9745134683,
       1552140.046880224, 8798726.204343008, true, false, "pit", "mill1"},
      {"price factor 0.1: not economic", copper_only, 0.1, 0.1, 0, 0, 0, false, 316.2277660168379,
       9.035079029052513, 162056.69460751364, 813638.9276332443, 473155.7949026937,
       -340483.1327305506, -2127726.8925290667, false, false, "pit", "mill1"},
  };
  for (const Case& c : cases) {
    // Parsed afresh for each row, so that one row's road or tax does not reach the next.
    Scenario s = Parsed(kTestScenario);
    s.discount_rate = c.rate;
    s.development_years = c.development;
    s.royalty = c.royalty;
    s.tax_rate = c.tax;
    // The capital index doubles from 2000 to 2024: the road adds 12 * 100,000 * 2 = 2.4 million.
    if (c.road) s.extras.push_back({"road", 1e5, 12.0, 2000});
    const DepositResult r = ScreenDeposit(s, c.deposit, c.factor);
    // Relative, since the values run from below 1 to above 1e9; abs keeps the tolerance positive
    // for the row with a negative NPV.
    auto near = [](double expected) { return std::abs(expected) * 1e-12; };
    EXPECT_NEAR(c.capacity, r.capacity_tpd, near(c.capacity)) << c.what;
    EXPECT_NEAR(c.life, r.life_years, near(c.life)) << c.what;
    EXPECT_NEAR(c.capital, r.capital, near(c.capital)) << c.what;
    EXPECT_NEAR(c.operating, r.operating, near(c.operating)) << c.what;
    EXPECT_NEAR(c.revenue, r.revenue, near(c.revenue)) << c.what;
    EXPECT_NEAR(c.yearly, r.yearly, near(c.yearly)) << c.what;
    EXPECT_NEAR(c.npv, r.npv, near(c.npv)) << c.what;
    EXPECT_EQ(c.economic, r.economic) << c.what;
    EXPECT_EQ(c.extrapolated, r.extrapolated) << c.what;
    EXPECT_EQ(c.method, r.method) << c.what;
    EXPECT_EQ(c.mill, r.mill) << c.what;
  }
}

TEST(ScreeningTest, AnNpvEqualToTheHurdleIsNotEconomic) {
  Scenario s = Parsed(kTestScenario);
  const DepositInput d = {5, 50, 1e6, {{2, 1e4}}};
  // This needs the same NPV to the last bit from both calls, and an NPV that does not depend on
  // the hurdle.
  s.hurdle = ScreenDeposit(s, d, 1.0).npv;
  EXPECT_FALSE(ScreenDeposit(s, d, 1.0).economic);
  // The next double below the NPV, the smallest step that must turn the verdict.
  s.hurdle = std::nextafter(s.hurdle, -1e300);
  EXPECT_TRUE(ScreenDeposit(s, d, 1.0).economic);
}

TEST(ScreeningTest, ADepositWithoutOreIsNotEconomic) {
  const Scenario s = Parsed(kTestScenario);
  // The deposit still contains copper, so metal without ore must not count as economic either.
  const DepositResult r = ScreenDeposit(s, {5, 50, 0.0, {{2, 1e4}}}, 1.0);
  EXPECT_TRUE(r.no_ore);
  EXPECT_FALSE(r.economic);
}

TEST(ScreeningTest, UnitsAreExact) {
  EXPECT_EQ(1.0, TonsPerUnit(PriceUnit::kMetricTon));
  EXPECT_EQ(0.45359237e-3, TonsPerUnit(PriceUnit::kPound));
  EXPECT_EQ(31.1034768e-6, TonsPerUnit(PriceUnit::kTroyOunce));
  // 2000 pounds of 0.45359237 kg are 907.18474 kg. The comparison is exact, so a constant that
  // rounds to a neighbouring double fails.
  EXPECT_EQ(0.90718474, kMetricTonsPerShortTon);
}

}  // namespace
}  // namespace econ
