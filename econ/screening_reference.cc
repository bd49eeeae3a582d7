/*
 * Works the whole screening chain in one function, straight from the scenario and without a
 * ScreeningPlan. Lookups, escalations and development sums are done anew on each call. The
 * arithmetic keeps the order of operations used by the planned steps, because regrouping
 * floating-point sums or products can change the last bits, and the two are meant to agree
 * exactly.
 */
#include "econ/screening_reference.h"

#include <algorithm>
#include <cmath>

namespace econ {
namespace {

struct Cost {
  double value = 0;
  bool extrapolated = false;
};

double X(const CostEquation& e, double tpd) {
  return e.unit == CapacityUnit::kShortTonsPerDay ? tpd / kMetricTonsPerShortTon : tpd;
}

bool OutsideRange(const CostEquation& e, double x) {
  return (e.min_x && x < *e.min_x) || (e.max_x && x > *e.max_x);
}

Cost Capital(const Scenario& s, const CostEquation& e, double tpd) {
  const double x = X(e, tpd);
  return {e.a * std::pow(x, e.b) * s.Escalation(s.capital_index, e.base_year), OutsideRange(e, x)};
}

Cost OperatingPerTon(const Scenario& s, const CostEquation& e, double tpd) {
  const double x = X(e, tpd);
  double per_ton = e.a * std::pow(x, e.b);
  // The fit gives a cost per short ton here; dividing by metric tons per short ton makes it per
  // metric ton.
  if (e.unit == CapacityUnit::kShortTonsPerDay) per_ton /= kMetricTonsPerShortTon;
  return {per_ton * s.Escalation(s.operating_index, e.base_year), OutsideRange(e, x)};
}

}  // namespace

DepositResult ScreenDepositPlainly(const Scenario& s, const DepositInput& d, double factor) {
  DepositResult r;
  // The negated test also takes a NaN tonnage as no ore.
  if (!(d.tonnage > 0)) {
    r.no_ore = true;
    return r;
  }
  r.capacity_tpd =
      std::clamp(s.capacity_a * std::pow(d.tonnage, s.capacity_b), s.min_tpd, s.max_tpd);
  const double annual_ore = r.capacity_tpd * s.days_per_year;
  r.life_years = d.tonnage / annual_ore;

  const Facility& mine = s.MineOf(d.depth_m, r.capacity_tpd);
  const Facility& mill = s.MillOf(d.model);
  r.method = mine.name;
  r.mill = mill.name;
  const Cost costs[] = {Capital(s, mine.capital, r.capacity_tpd),
                        Capital(s, mill.capital, r.capacity_tpd),
                        OperatingPerTon(s, mine.operating, r.capacity_tpd),
                        OperatingPerTon(s, mill.operating, r.capacity_tpd)};
  // One equation outside its range is enough to mark the deposit, yet its cost still counts.
  for (const Cost& cost : costs) r.extrapolated = r.extrapolated || cost.extrapolated;
  r.capital = costs[0].value + costs[1].value;
  for (const Extra& e : s.extras) {
    r.capital += e.cost_per_km * e.km * s.Escalation(s.capital_index, e.base_year);
  }
  r.operating = (costs[2].value + costs[3].value) * annual_ore;

  for (const auto& [code, contained] : d.contained) {
    const Price* p = s.PriceOf(code, d.model);
    // An unpriced commodity adds no revenue and isn't an error.
    if (p == nullptr) continue;
    const double per_ton = (p->price * factor - p->charge) / TonsPerUnit(p->unit);
    r.revenue += contained / d.tonnage * annual_ore * p->recovery * p->payable * per_ton;
  }

  const double net = r.revenue * (1.0 - s.royalty);
  // Depreciation lowers only the taxable amount, not the yearly flow. With net 100, operating 60
  // and depreciation 50 the base is -10, so no tax is due and the flow is 40.
  const double taxable = net - r.operating - r.capital / r.life_years;
  r.yearly = net - r.operating - s.tax_rate * std::max(0.0, taxable);
  const double i = s.discount_rate;
  const double f = i == 0 ? r.life_years : (1.0 - std::pow(1.0 + i, -r.life_years)) / i;
  const int dev = s.development_years;
  // Kept apart because the other branch divides by the development years.
  if (dev == 0) {
    r.npv = r.yearly * f - r.capital;
  } else {
    double spread = 0;
    for (int t = 0; t < dev; ++t) spread += std::pow(1.0 + i, -t);
    r.npv = r.yearly * f * std::pow(1.0 + i, -dev) - r.capital / dev * spread;
  }
  r.economic = r.npv > s.hurdle;
  return r;
}

}  // namespace econ
