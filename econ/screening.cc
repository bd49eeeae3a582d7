/*
 * Computes the costs, yearly flow and NPV of one deposit. CostDeposit works out what the price
 * factor leaves unchanged, ValueOf turns those costs and a revenue into a value, and ResultOf
 * gathers both into the reported result. ScreenDeposit runs these steps for one deposit with a
 * plan of its own. DepositCosts holds pointers to facilities of the scenario, so the scenario has
 * to outlive it.
 */
#include "econ/screening.h"

#include <algorithm>
#include <cmath>

namespace econ {
namespace {

struct Cost {
  double value = 0;
  bool extrapolated = false;
};

bool OutsideRange(const CostEquation& e, double x) {
  // A bound that isn't given never counts as exceeded, and an X equal to a bound is inside.
  return (e.min_x && x < *e.min_x) || (e.max_x && x > *e.max_x);
}

// X of an equation for a capacity of `tpd` t/d, which is `short_tpd` short t/d.
double X(const CostEquation& e, double tpd, double short_tpd) {
  return e.unit == CapacityUnit::kShortTonsPerDay ? short_tpd : tpd;
}

// A capital cost in money-year currency.
Cost Capital(const CostEquation& e, double escalation, double x) {
  return {e.a * std::pow(x, e.b) * escalation, OutsideRange(e, x)};
}

// An operating cost per metric ton of ore in money-year currency.
Cost OperatingPerTon(const CostEquation& e, double escalation, double x) {
  double per_ton = e.a * std::pow(x, e.b);
  // A metric ton is more than a short ton, so the cost rises: 10 per short ton becomes 10 /
  // 0.90718474 = 11.02 per metric ton.
  if (e.unit == CapacityUnit::kShortTonsPerDay) per_ton /= kMetricTonsPerShortTon;
  return {per_ton * escalation, OutsideRange(e, x)};
}

}  // namespace

double AnnuityFactor(double rate, double life_years) {
  // The formula below would be 0 / 0 at a zero rate; its limit is the life itself.
  if (rate == 0) return life_years;
  return (1.0 - std::pow(1.0 + rate, -life_years)) / rate;
}

DepositCosts CostDeposit(const ScreeningPlan& plan, const PlannedFacility& mill, double depth_m,
                         double tonnage) {
  const Scenario& s = plan.scenario();
  DepositCosts c;
  // Written as a negation so that a NaN tonnage also counts as no ore.
  if (!(tonnage > 0)) {
    c.no_ore = true;
    return c;
  }
  c.capacity_tpd = std::clamp(s.capacity_a * std::pow(tonnage, s.capacity_b), s.min_tpd, s.max_tpd);
  c.annual_ore = c.capacity_tpd * s.days_per_year;
  c.life_years = tonnage / c.annual_ore;

  const PlannedFacility& mine = plan.MineOf(depth_m, c.capacity_tpd);
  c.mine = mine.facility;
  c.mill = mill.facility;
  const double tpd = c.capacity_tpd, short_tpd = tpd / kMetricTonsPerShortTon;
  // The order matters: entries 0 and 1 are capital costs, 2 and 3 operating costs, and the sums
  // below pick them by index.
  const CostEquation* e[] = {&c.mine->capital, &c.mill->capital, &c.mine->operating,
                             &c.mill->operating};
  const Cost costs[] = {
      Capital(*e[0], mine.capital_escalation, X(*e[0], tpd, short_tpd)),
      Capital(*e[1], mill.capital_escalation, X(*e[1], tpd, short_tpd)),
      OperatingPerTon(*e[2], mine.operating_escalation, X(*e[2], tpd, short_tpd)),
      OperatingPerTon(*e[3], mill.operating_escalation, X(*e[3], tpd, short_tpd))};
  for (const Cost& cost : costs) c.extrapolated = c.extrapolated || cost.extrapolated;
  c.capital = costs[0].value + costs[1].value;
  for (double extra : plan.extras()) c.capital += extra;
  c.operating = (costs[2].value + costs[3].value) * c.annual_ore;
  c.annuity = AnnuityFactor(s.discount_rate, c.life_years);
  c.depreciation = c.capital / c.life_years;
  const int dev = s.development_years;
  // Capital is spent in equal parts at the start of each development year: 300 over 3 years at 10%
  // is 100 * (1 + 0.9091 + 0.8264) = 273.55.
  c.capital_now = dev == 0 ? c.capital : c.capital / dev * plan.development_spread();
  return c;
}

DepositResult ResultOf(const DepositCosts& c, double revenue, const Value& v) {
  DepositResult r;
  // Without ore, mine and mill are null, so this return has to come before their names are read.
  if (c.no_ore) {
    r.no_ore = true;
    return r;
  }
  r.method = c.mine->name;
  r.mill = c.mill->name;
  r.capacity_tpd = c.capacity_tpd;
  r.life_years = c.life_years;
  r.capital = c.capital;
  r.operating = c.operating;
  r.revenue = revenue;
  r.yearly = v.yearly;
  r.npv = v.npv;
  r.economic = v.economic;
  r.extrapolated = c.extrapolated;
  return r;
}

DepositResult ScreenDeposit(const Scenario& s, const DepositInput& d, double factor) {
  const ScreeningPlan plan(s);
  const DepositCosts c = CostDeposit(plan, plan.MillOf(d.model), d.depth_m, d.tonnage);
  if (c.no_ore) return ResultOf(c, 0, Value{});
  std::vector<RevenueTerm> terms;
  for (const auto& [code, contained] : d.contained) {
    if (const Price* p = s.PriceOf(code, d.model))
      terms.push_back(RevenueTermOf(plan, *p, contained, d.tonnage, c));
  }
  // Worked out here because `factor` need not be one of the scenario's own factors; the order of
  // s.prices is what the terms' price indices refer to.
  std::vector<double> per_ton;
  for (const Price& p : s.prices) per_ton.push_back(PerPayableTon(p, factor));
  const double revenue = RevenueOf(terms, per_ton);
  return ResultOf(c, revenue, ValueOf(plan, c, revenue));
}

}  // namespace econ
