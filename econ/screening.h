#pragma once
// The economic screening of one simulated deposit under a scenario: "would it
// be worth mining if it were found today, at these prices and costs?"
//
// For a deposit of T metric tons of ore holding contained_k metric tons of
// commodity k, its top at depth z, under price factor f (all money in the
// scenario's currency of its money year, years in years, i the discount
// rate):
//   capacity   c = a T^b t/d, clamped to [min_tpd, max_tpd]; annual ore
//              Q = c days_per_year; life L = T / Q
//   mine       open pit when z <= open_pit_max_depth_m (small when c <
//              large_pit_min_tpd, else large), the underground method below;
//              the mill by model number, else the default mill
//   equations  X = c (t_per_day) or c / 0.90718474 (short_t_per_day);
//              Y = a X^b; a capital Y is currency of its base year, an
//              operating Y currency per ton of ore in X's unit (per short ton
//              becomes per metric ton divided by 0.90718474); each is brought
//              to the money year by index[money_year] / index[base_year] of
//              its index (capital or operating). X outside a stated range:
//              still costed, and the deposit counts as extrapolated.
//   revenue    R = sum over priced k of (contained_k / T) Q recovery_k
//              payable_k (price_k f - charge_k) / (metric tons per price unit)
//   operating  C = (mine + mill operating cost per metric ton) Q
//   capital    K = mine + mill capital + sum of extras cost_per_km km
//   yearly     A = N - C - tax max(0, N - C - K / L), N = R (1 - royalty)
//   annuity    F = (1 - (1 + i)^-L) / i, F = L at i = 0: constant year-end
//              flows, capital spent at the start
//   NPV        A F - K without development; with D development years
//              A F (1 + i)^-D - (K / D) sum_{t=0}^{D-1} (1 + i)^-t
//   economic   NPV > hurdle
// A deposit without ore (T = 0) is not economic and is counted as such.
//
// The steps below split the chain into what the scenario fixes (the plan),
// what the deposit fixes (its costs and revenue terms) and what the price
// factor changes, each formula keeping its order of operations: the results
// are those of the chain worked in place (screening_reference) bit for bit.

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "econ/scenario.h"
#include "econ/screening_plan.h"

namespace econ {

struct DepositInput {
  int model = 0;
  double depth_m = 0;
  double tonnage = 0;                             ///< metric tons of ore
  std::vector<std::pair<int, double>> contained;  ///< commodity code, metric tons
};

struct DepositResult {
  bool no_ore = false;
  std::string method, mill;
  double capacity_tpd = 0, life_years = 0;
  double capital = 0;    ///< K
  double operating = 0;  ///< C, per year
  double revenue = 0;    ///< R, per year
  double yearly = 0;     ///< A
  double npv = 0;
  bool economic = false;
  bool extrapolated = false;
};

/// The chain above for one deposit (a plan made for it alone; a caller that
/// screens many deposits keeps a ScreeningPlan and takes the steps below).
DepositResult ScreenDeposit(const Scenario& scenario, const DepositInput& deposit,
                            double price_factor);

/// The part of the chain that the price factor does not change: worked out
/// once per deposit when it is screened under several factors.
struct DepositCosts {
  bool no_ore = false;
  const Facility* mine = nullptr;
  const Facility* mill = nullptr;
  double capacity_tpd = 0, life_years = 0, annual_ore = 0;
  double capital = 0, operating = 0;  ///< K, and C per year
  double annuity = 0;                 ///< F
  double depreciation = 0;            ///< K / L
  double capital_now = 0;             ///< K, or (K / D) sum (1 + i)^-t with development
  bool extrapolated = false;
};

/// The costs of a deposit of `tonnage` metric tons whose top lies at
/// `depth_m`, milled by `mill` (plan.MillOf of its model).
DepositCosts CostDeposit(const ScreeningPlan& plan, const PlannedFacility& mill, double depth_m,
                         double tonnage);

/// One priced commodity of a deposit: (contained / T) Q recovery payable,
/// the payable metric tons a year, and its price's place in the plan.
struct RevenueTerm {
  std::size_t price = 0;
  double payable_tons = 0;
};

/// The term of `contained` metric tons of a commodity priced by `price`.
inline RevenueTerm RevenueTermOf(const ScreeningPlan& plan, const Price& price, double contained,
                                 double tonnage, const DepositCosts& costs) {
  return {plan.PriceIndex(&price),
          contained / tonnage * costs.annual_ore * price.recovery * price.payable};
}

/// R: the terms in their order, each times its price's `per_payable_ton`.
inline double RevenueOf(std::span<const RevenueTerm> terms,
                        std::span<const double> per_payable_ton) {
  double revenue = 0;
  for (const RevenueTerm& t : terms) revenue += t.payable_tons * per_payable_ton[t.price];
  return revenue;
}

/// The yearly flow A and the NPV of a deposit of `costs` earning `revenue`.
struct Value {
  double yearly = 0, npv = 0;
  bool economic = false;
};
inline Value ValueOf(const ScreeningPlan& plan, const DepositCosts& costs, double revenue) {
  const Scenario& s = plan.scenario();
  Value v;
  const double net = revenue * plan.keep_after_royalty();
  const double taxable = net - costs.operating - costs.depreciation;
  v.yearly = net - costs.operating - s.tax_rate * std::max(0.0, taxable);
  v.npv = s.development_years == 0
              ? v.yearly * costs.annuity - costs.capital_now
              : v.yearly * costs.annuity * plan.development_discount() - costs.capital_now;
  v.economic = v.npv > s.hurdle;
  return v;
}

/// The result of a deposit of `costs` earning `revenue` and valued `value`
/// (only no_ore set for a deposit without ore).
DepositResult ResultOf(const DepositCosts& costs, double revenue, const Value& value);

/// F of the chain.
double AnnuityFactor(double rate, double life_years);

}  // namespace econ
