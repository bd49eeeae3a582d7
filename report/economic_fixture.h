#pragma once
// A small economic screening in memory for the report tests: the area "E1"
// of 8 iterations, run 1 (model 17, added) with copper 0, 10, ..., 70 and
// gold 1 in every iteration, screened under scenario "BASE" at price
// factors 1 and 1.5, its scopes worked by hand in economic_summary_test.cc.

#include <string>
#include <utility>
#include <vector>

#include "record/area_record.h"
#include "report/record_fixture.h"

namespace report::fixture {

inline record::EconomicScope EconomicScopeOf(int run_id, double factor,
                                             std::vector<record::CommodityAmounts> amounts,
                                             std::vector<std::int32_t> deposits,
                                             std::vector<std::int32_t> economic,
                                             std::vector<double> npv) {
  record::EconomicScope s;
  s.run_id = run_id;
  s.price_factor = factor;
  s.amounts = std::move(amounts);
  s.extrapolated.assign(deposits.size(), 0);
  s.no_ore.assign(deposits.size(), 0);
  s.deposits = std::move(deposits);
  s.economic_deposits = std::move(economic);
  s.npv_sum = std::move(npv);
  return s;
}

/// The scenario's basis as kestone records it, without scopes.
inline record::EconomicScenario Scenario(const std::string& name, std::vector<double> factors) {
  record::EconomicScenario e;
  e.name = name;
  e.text = "name = \"" + name + "\"\n";
  e.sha256 = std::string(64, 'e');
  e.program_version = "1.0.0";
  e.screened_at = "2026-03-15T08:00:00+01:00";
  e.totals_sha256 = "totals-1";
  e.currency = "USD";
  e.money_year = 2024;
  e.discount_rate = 0.08;
  e.hurdle = 0;
  e.capital_index = {{1989, 355.4}, {2024, 799}};
  e.operating_index = {{1989, 355.4}, {2024, 799}};
  record::EconomicPrice copper;
  copper.commodity = 2;
  copper.price = 9149;
  copper.unit = "metric_ton";
  copper.recovery = 0.87;
  copper.payable = 0.965;
  copper.basis = "2024 annual average, nominal";
  e.prices = {copper};
  e.unpriced = {4};
  e.price_factors = std::move(factors);
  return e;
}

/// The area E1 with scenario BASE (see the top of this file).
inline record::AreaRecord EconomicArea() {
  record::AreaRecord r = Area("E1", 8);
  const std::vector<record::CommodityAmounts> in_place = {
      Amounts(2, {0, 10, 20, 30, 40, 50, 60, 70}), Amounts(4, {1, 1, 1, 1, 1, 1, 1, 1})};
  AddRun(r, 17, true, in_place);
  r.totals = in_place;
  r.state.totals_sha256 = "totals-1";
  record::EconomicScenario e = Scenario("BASE", {1.0, 1.5});
  const std::vector<std::int32_t> deposits = {0, 1, 2, 1, 3, 1, 2, 2};
  for (int run_id : {1, 0}) {
    e.scopes.push_back(EconomicScopeOf(run_id, 1.0, {Amounts(2, {0, 0, 20, 0, 40, 0, 60, 70})},
                                       deposits, {0, 0, 1, 0, 1, 0, 1, 2},
                                       {0, 0, 5, 0, 10, 0, 15, 30}));
  }
  for (int run_id : {1, 0}) {
    e.scopes.push_back(EconomicScopeOf(run_id, 1.5, {Amounts(2, {0, 10, 20, 30, 40, 0, 60, 70})},
                                       deposits, {0, 1, 1, 1, 2, 0, 2, 2},
                                       {0, 2, 9, 4, 20, 0, 25, 50}));
  }
  e.scopes[1].extrapolated = {0, 0, 1, 0, 0, 0, 0, 1};
  e.scopes[1].no_ore = {0, 1, 0, 0, 0, 0, 0, 0};
  r.economics.push_back(std::move(e));
  return r;
}

}  // namespace report::fixture
