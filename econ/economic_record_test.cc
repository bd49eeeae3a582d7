#include "econ/economic_record.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "econ/test_scenario.h"

namespace econ {
namespace {

// Two iterations, two runs: 1 (model 17; copper and zinc, which the test
// scenario does not price) with one deposit in iteration 1, and 2 (model
// 28; gold) with one in iteration 2. Price factors 1 and 0.
struct Screened {
  Scenario scenario;
  record::AreaRecord area;
  std::vector<std::vector<int>> codes = {{2, 30}, {4}};

  explicit Screened(bool run1_added) {
    std::string text = kTestScenario;
    text.replace(text.find("seed = 7"), 8, "seed = 7\nprice_factors = [1.0, 0.0]");
    std::vector<std::string> problems;
    EXPECT_TRUE(ParseScenario("t.toml", text, &scenario, &problems));
    area.area.iterations = 2;
    area.state.totals_sha256 = std::string(64, 'e');
    for (int r = 0; r < 2; ++r) {
      record::Run run;
      run.run_id = r + 1;
      run.model = r == 0 ? 17 : 28;
      run.seed_state = 99 + r;
      if (r == 0 && run1_added) run.added_at = "2027-01-01T00:00:00+00:00";
      area.runs.push_back(run);
    }
  }
  record::EconomicScenario Stored() {
    ScreeningVisitor screen(scenario, area, codes);
    const std::vector<float> run1 = {2e4f, 3e3f}, run2 = {0.5f};
    screen.BeginRun(0);
    screen.Visit(1, 0, 2e6f, run1);
    screen.BeginRun(1);
    screen.Visit(2, 0, 1e3f, run2);
    return EconomicRecordOf(scenario, "SCENARIO BYTES", area, codes, screen, "NOW", "9.9");
  }
};

TEST(EconomicRecordTest, TheScenarioAndEveryScopeFactorByFactor) {
  Screened s(true);
  const record::EconomicScenario stored = s.Stored();
  EXPECT_EQ("Test", stored.name);
  EXPECT_EQ("SCENARIO BYTES", stored.text);
  // SHA-256 of "SCENARIO BYTES" (Python's hashlib).
  EXPECT_EQ("48514e51b3d70e0869f2008b53699690389d54731eed08565be1844a43823f95", stored.sha256);
  EXPECT_EQ("NOW", stored.screened_at);
  EXPECT_EQ("9.9", stored.program_version);
  EXPECT_EQ(std::string(64, 'e'), stored.totals_sha256);
  EXPECT_EQ("USD", stored.currency);
  EXPECT_EQ(2024, stored.money_year);
  EXPECT_EQ((std::vector<std::pair<int, double>>{{2000, 100}, {2024, 200}}), stored.capital_index);
  EXPECT_EQ((std::vector<std::pair<int, double>>{{2000, 100}, {2010, 125}, {2024, 150}}),
            stored.operating_index);
  ASSERT_EQ(3u, stored.prices.size());
  EXPECT_EQ("metric_ton", stored.prices[0].unit);
  EXPECT_EQ("troy_ounce", stored.prices[1].unit);
  EXPECT_EQ("pound", stored.prices[2].unit);
  EXPECT_EQ(10.0, stored.prices[1].charge);
  EXPECT_EQ(std::vector<int>{30}, stored.unpriced);  // zinc; the ore is never listed
  EXPECT_EQ((std::vector<double>{1.0, 0.0}), stored.price_factors);
  ASSERT_EQ(6u, stored.scopes.size());
  const int run_ids[] = {1, 2, 0, 1, 2, 0};
  // Run 2 is not added: the totals hold run 1's deposit alone.
  const std::vector<std::int32_t> deposits[] = {{1, 0}, {0, 1}, {1, 0}};
  for (std::size_t i = 0; i < 6; ++i) {
    const record::EconomicScope& scope = stored.scopes[i];
    EXPECT_EQ(run_ids[i], scope.run_id) << i;
    EXPECT_EQ(i < 3 ? 1.0 : 0.0, scope.price_factor) << i;
    EXPECT_EQ(deposits[i % 3], scope.deposits) << i;
    for (const auto* list : {&scope.economic_deposits, &scope.extrapolated, &scope.no_ore})
      EXPECT_EQ(2u, list->size()) << i;
    EXPECT_EQ(2u, scope.npv_sum.size()) << i;
  }
  // Under factor 0 nothing is economic, so no commodity is listed.
  for (std::size_t i = 3; i < 6; ++i) {
    EXPECT_TRUE(stored.scopes[i].amounts.empty()) << i;
    EXPECT_EQ((std::vector<std::int32_t>{0, 0}), stored.scopes[i].economic_deposits) << i;
  }
  // A listed commodity is not zero in some iteration, in code order.
  for (const record::EconomicScope& scope : stored.scopes) {
    int last = 0;
    for (const record::CommodityAmounts& column : scope.amounts) {
      EXPECT_LT(last, column.code);
      last = column.code;
      EXPECT_TRUE(column.amounts[0] != 0.0f || column.amounts[1] != 0.0f) << column.code;
    }
  }
}

TEST(EconomicRecordTest, WithoutAnAddedRunThereAreNoTotals) {
  Screened s(false);
  const record::EconomicScenario stored = s.Stored();
  EXPECT_EQ("", stored.totals_sha256);
  ASSERT_EQ(4u, stored.scopes.size());
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(i % 2 == 0 ? 1 : 2, stored.scopes[i].run_id);
}

}  // namespace
}  // namespace econ
