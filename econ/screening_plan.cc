/*
 * Works out once, in the constructor, what the scenario alone decides, so that screening a deposit
 * only reads the plan; the planned facilities point into the scenario and are not copies.
 */
#include "econ/screening_plan.h"

#include <cmath>

namespace econ {

double PerPayableTon(const Price& p, double factor) {
  return (p.price * factor - p.charge) / TonsPerUnit(p.unit);
}

ScreeningPlan::ScreeningPlan(const Scenario& s) : s_(s), depths_(s) {
  small_pit_ = Planned(s.small_open_pit);
  large_pit_ = Planned(s.large_open_pit);
  underground_ = Planned(s.underground);
  default_mill_ = Planned(s.default_mill);
  for (const auto& [model, mill] : s.mill_of_model) mill_of_model_[model] = Planned(mill);
  for (const Extra& e : s.extras)
    extras_.push_back(e.cost_per_km * e.km * s.Escalation(s.capital_index, e.base_year));
  // Factors form the outer loop because per_payable_ton slices by factor: with 3 prices, factor 1
  // starts at entry 3.
  for (double factor : s.price_factors)
    for (const Price& p : s.prices) per_ton_.push_back(PerPayableTon(p, factor));
  keep_ = 1.0 - s.royalty;
  const double i = s.discount_rate;
  const int dev = s.development_years;
  // Without development years discount_ is 1 and spread_ stays 0.
  discount_ = std::pow(1.0 + i, -dev);
  for (int t = 0; t < dev; ++t) spread_ += std::pow(1.0 + i, -t);
}

const PlannedFacility& ScreeningPlan::MillOf(int model) const {
  const auto it = mill_of_model_.find(model);
  return it != mill_of_model_.end() ? it->second : default_mill_;
}

PlannedFacility ScreeningPlan::Planned(const std::string& name) const {
  const Facility& f = s_.facilities.at(name);
  return {&f, s_.Escalation(s_.capital_index, f.capital.base_year),
          s_.Escalation(s_.operating_index, f.operating.base_year)};
}

}  // namespace econ
