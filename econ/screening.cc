#include "econ/screening.h"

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

// A capital cost in money-year currency.
Cost Capital(const Scenario& s, const CostEquation& e, double tpd) {
  const double x = X(e, tpd);
  return {e.a * std::pow(x, e.b) * s.Escalation(s.capital_index, e.base_year), OutsideRange(e, x)};
}

// An operating cost per metric ton of ore in money-year currency.
Cost OperatingPerTon(const Scenario& s, const CostEquation& e, double tpd) {
  const double x = X(e, tpd);
  double per_ton = e.a * std::pow(x, e.b);
  if (e.unit == CapacityUnit::kShortTonsPerDay) per_ton /= kMetricTonsPerShortTon;
  return {per_ton * s.Escalation(s.operating_index, e.base_year), OutsideRange(e, x)};
}

}  // namespace

double AnnuityFactor(double rate, double life_years) {
  if (rate == 0) return life_years;
  return (1.0 - std::pow(1.0 + rate, -life_years)) / rate;
}

DepositCosts CostDeposit(const Scenario& s, const DepositInput& d) {
  DepositCosts c;
  if (!(d.tonnage > 0)) {
    c.no_ore = true;
    return c;
  }
  c.capacity_tpd =
      std::clamp(s.capacity_a * std::pow(d.tonnage, s.capacity_b), s.min_tpd, s.max_tpd);
  c.annual_ore = c.capacity_tpd * s.days_per_year;
  c.life_years = d.tonnage / c.annual_ore;

  c.mine = &s.MineOf(d.depth_m, c.capacity_tpd);
  c.mill = &s.MillOf(d.model);
  const Cost costs[] = {Capital(s, c.mine->capital, c.capacity_tpd),
                        Capital(s, c.mill->capital, c.capacity_tpd),
                        OperatingPerTon(s, c.mine->operating, c.capacity_tpd),
                        OperatingPerTon(s, c.mill->operating, c.capacity_tpd)};
  for (const Cost& cost : costs) c.extrapolated = c.extrapolated || cost.extrapolated;
  c.capital = costs[0].value + costs[1].value;
  for (const Extra& e : s.extras) {
    c.capital += e.cost_per_km * e.km * s.Escalation(s.capital_index, e.base_year);
  }
  c.operating = (costs[2].value + costs[3].value) * c.annual_ore;
  c.annuity = AnnuityFactor(s.discount_rate, c.life_years);
  return c;
}

DepositResult PriceDeposit(const Scenario& s, const DepositInput& d, const DepositCosts& c,
                           double factor, const std::vector<const Price*>* prices) {
  DepositResult r;
  if (c.no_ore) {
    r.no_ore = true;
    return r;
  }
  r.capacity_tpd = c.capacity_tpd;
  r.life_years = c.life_years;
  r.capital = c.capital;
  r.operating = c.operating;
  r.extrapolated = c.extrapolated;
  const bool looked_up = prices != nullptr && prices->size() == d.contained.size();
  for (std::size_t k = 0; k < d.contained.size(); ++k) {
    const auto& [code, contained] = d.contained[k];
    const Price* p = looked_up ? (*prices)[k] : s.PriceOf(code, d.model);
    if (p == nullptr) continue;
    const double per_ton = (p->price * factor - p->charge) / TonsPerUnit(p->unit);
    r.revenue += contained / d.tonnage * c.annual_ore * p->recovery * p->payable * per_ton;
  }

  const double net = r.revenue * (1.0 - s.royalty);
  const double taxable = net - r.operating - r.capital / r.life_years;
  r.yearly = net - r.operating - s.tax_rate * std::max(0.0, taxable);
  const double i = s.discount_rate;
  const double f = c.annuity;
  const int dev = s.development_years;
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

DepositResult ScreenDeposit(const Scenario& s, const DepositInput& d, double factor) {
  const DepositCosts c = CostDeposit(s, d);
  DepositResult r = PriceDeposit(s, d, c, factor);
  if (!c.no_ore) {
    r.method = c.mine->name;
    r.mill = c.mill->name;
  }
  return r;
}

}  // namespace econ
