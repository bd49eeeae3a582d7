/*
 * Copies a finished screening into the plain record that is stored with the area. The scenario's
 * settings and text go in first, then the commodities without a price, then one scope per price
 * factor and run, read by index from the tallies. Runs, their variable codes and the visitor's
 * tallies must therefore be in the same order, and so must the scenario's factors and each tally's
 * results.
 */
#include "econ/economic_record.h"

#include <algorithm>
#include <set>

#include "common/tables.h"
#include "record/sha256.h"

namespace econ {
namespace {

record::EconomicScope ScopeOf(int run_id, double factor, const std::vector<int>& codes,
                              const FactorResults& r) {
  record::EconomicScope scope;
  scope.run_id = run_id;
  scope.price_factor = factor;
  for (std::size_t c = 0; c < codes.size() && c < r.economic.size(); ++c) {
    const std::vector<float>& amounts = r.economic[c];
    // One iteration that is not zero lists the commodity with its whole column, zeros included:
    // {0, 5} is kept and {0, 0} is left out.
    if (std::any_of(amounts.begin(), amounts.end(), [](float a) { return a != 0.0f; })) {
      scope.amounts.push_back({codes[c], amounts});
    }
  }
  scope.deposits = r.deposits;
  scope.economic_deposits = r.economic_deposits;
  scope.extrapolated = r.extrapolated;
  scope.no_ore = r.no_ore;
  scope.npv_sum = r.npv_sum;
  return scope;
}

}  // namespace

std::string PriceUnitName(PriceUnit unit) {
  switch (unit) {
    case PriceUnit::kMetricTon:
      return "metric_ton";
    case PriceUnit::kPound:
      return "pound";
    case PriceUnit::kTroyOunce:
      return "troy_ounce";
  }
  return "metric_ton";
}

record::EconomicScenario EconomicRecordOf(const Scenario& scenario, const std::string& text,
                                          const record::AreaRecord& area,
                                          const std::vector<std::vector<int>>& variable_codes,
                                          const ScreeningVisitor& screen,
                                          const std::string& screened_at,
                                          const std::string& program_version) {
  record::EconomicScenario s;
  s.name = scenario.name;
  s.text = text;
  s.sha256 = record::Sha256Hex(text);
  s.program_version = program_version;
  s.screened_at = screened_at;
  const EconomicTally* totals = screen.totals();
  // The digest is stored only along with totals; without them it stays at its default, and no
  // scope with run_id 0 is added below.
  if (totals != nullptr) s.totals_sha256 = area.state.totals_sha256;
  s.currency = scenario.currency;
  s.money_year = scenario.money_year;
  s.discount_rate = scenario.discount_rate;
  s.hurdle = scenario.hurdle;
  s.capital_index.assign(scenario.capital_index.begin(), scenario.capital_index.end());
  s.operating_index.assign(scenario.operating_index.begin(), scenario.operating_index.end());
  for (const Price& p : scenario.prices) {
    s.prices.push_back({p.commodity, p.models, p.price, PriceUnitName(p.unit), p.recovery,
                        p.payable, p.charge, p.basis});
  }
  std::set<int> unpriced;
  for (std::size_t r = 0; r < area.runs.size() && r < variable_codes.size(); ++r) {
    for (int code : variable_codes[r]) {
      // Whether a price is found depends on the run's model, so a code priced in one run is still
      // listed when another run has none.
      if (code != common::kTonnesCommodity && scenario.PriceOf(code, area.runs[r].model) == nullptr)
        unpriced.insert(code);
    }
  }
  s.unpriced.assign(unpriced.begin(), unpriced.end());
  s.price_factors = scenario.price_factors;
  for (std::size_t k = 0; k < scenario.price_factors.size(); ++k) {
    const double factor = scenario.price_factors[k];
    // Two factors and runs 1 and 2 with totals give the run_ids 1, 2, 0, 1, 2, 0.
    for (std::size_t r = 0; r < area.runs.size(); ++r) {
      const EconomicTally& tally = screen.run(r);
      s.scopes.push_back(ScopeOf(area.runs[r].run_id, factor, tally.codes(), tally.results()[k]));
    }
    if (totals != nullptr) {
      s.scopes.push_back(ScopeOf(0, factor, totals->codes(), totals->results()[k]));
    }
  }
  return s;
}

}  // namespace econ
