#pragma once
// Test support for the record's economic screenings: a scenario screened on
// SampleRecord() (record/test_record.h). Test code only.

#include <string>

#include "record/area_record.h"

namespace record {

/// A screening of SampleRecord() under price factors 1 and 0.5: per factor
/// run 1, run 2 and the totals (of run 1, the added one). Under factor 1 one
/// or two of run 1's deposits are economic in iterations 1 and 3, and one of
/// run 2's in iteration 2; under 0.5 none is.
inline EconomicScenario SampleEconomics() {
  EconomicScenario s;
  s.name = "FIRST SCREEN";
  s.text = "name = \"FIRST SCREEN\"\n";
  // SHA-256 of the text (Python's hashlib).
  s.sha256 = "06a6503fbcfa8b1c2ebd03c007e7cb4e9aefbf86c1a75e773bc05a3be9a53f71";
  s.program_version = "1.0.0";
  s.screened_at = "1994-03-04T10:00:00+01:00";
  s.totals_sha256 = std::string(64, '1');  // SampleRecord()'s totals
  s.currency = "USD";
  s.money_year = 2024;
  s.discount_rate = 0.08;
  s.hurdle = 0;
  s.capital_index = {{1989, 355.4}, {2024, 799}};
  s.operating_index = {{1989, 355.4}, {2024, 799}};
  s.prices = {{5, {}, 2386, "troy_ounce", 0.65, 0.95, 0, "2024 annual average, nominal"},
              {19, {21, 22}, 9149, "metric_ton", 0.87, 0.965, 0.25, "2024 annual average"}};
  s.unpriced = {1};
  s.price_factors = {1.0, 0.5};
  EconomicScope run1;
  run1.run_id = 1;
  run1.amounts = {{1, {0.1f, 0.0f, 2.5f}}, {19, {1e6f, 0.0f, 2e6f}}};
  run1.deposits = {2, 5, 2};
  run1.economic_deposits = {1, 0, 2};
  run1.extrapolated = {0, 1, 0};
  run1.no_ore = {0, 0, 0};
  run1.npv_sum = {1.5e6, 0, 2.25e7};
  EconomicScope run2;
  run2.run_id = 2;
  run2.amounts = {{5, {0.0f, 7.75f, 0.0f}}};
  run2.deposits = {0, 4, 0};
  run2.economic_deposits = {0, 1, 0};
  run2.extrapolated = {0, 0, 0};
  run2.no_ore = {0, 1, 0};
  run2.npv_sum = {0, 125.5, 0};
  EconomicScope totals = run1;
  totals.run_id = 0;
  s.scopes = {run1, run2, totals};
  for (EconomicScope scope : {run1, run2, totals}) {
    scope.price_factor = 0.5;
    scope.amounts.clear();
    scope.economic_deposits = {0, 0, 0};
    scope.npv_sum = {0, 0, 0};
    s.scopes.push_back(scope);
  }
  return s;
}

/// SampleRecord() with SampleEconomics() stored.
inline AreaRecord SampleScreenedRecord(const AreaRecord& sample) {
  AreaRecord r = sample;
  r.economics = {SampleEconomics()};
  return r;
}

}  // namespace record
