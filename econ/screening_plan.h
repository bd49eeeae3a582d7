#pragma once
// A scenario made ready for screening many deposits: every lookup by name,
// year or model done once, and every term of the chain of econ/screening.h
// that depends on the scenario alone worked out once, with the very
// operations the chain writes, so that a deposit's results do not change by
// a bit:
//   facilities  the three mine choices and each mill, with the escalation
//               index[money_year] / index[base_year] of each equation
//   extras      each extra's cost_per_km km escalation, added in file order
//   prices      (price f - charge) / (metric tons per unit) per price entry
//               and price factor f
//   depths      the depth classes' cumulative probabilities
//   discount    (1 + i)^-D and sum_{t=0}^{D-1} (1 + i)^-t of the development
//               form, and 1 - royalty
// The plan points into its scenario, which must outlive it unchanged.

#include <cstddef>
#include <map>
#include <span>
#include <vector>

#include "econ/depth.h"
#include "econ/scenario.h"

namespace econ {

/// A mine method or mill with its equations' escalations.
struct PlannedFacility {
  const Facility* facility = nullptr;
  double capital_escalation = 0, operating_escalation = 0;
};

/// (price f - charge) / (metric tons per unit): the money one payable metric
/// ton earns under price factor f.
double PerPayableTon(const Price& price, double factor);

class ScreeningPlan {
 public:
  explicit ScreeningPlan(const Scenario& scenario);

  const Scenario& scenario() const { return s_; }
  /// Scenario::MineOf, planned.
  const PlannedFacility& MineOf(double depth_m, double tpd) const {
    if (depth_m > s_.open_pit_max_depth_m) return underground_;
    return tpd < s_.large_pit_min_tpd ? small_pit_ : large_pit_;
  }
  const DepthTable& depths() const { return depths_; }
  /// Scenario::MillOf, planned (a map lookup: callers keep it per model).
  const PlannedFacility& MillOf(int model) const;
  /// The escalated cost of each extra, in the scenario's order.
  std::span<const double> extras() const { return extras_; }
  /// PerPayableTon of every price entry (in the scenario's order) under the
  /// scenario's price factor `factor_index`.
  std::span<const double> per_payable_ton(std::size_t factor_index) const {
    return {per_ton_.data() + factor_index * s_.prices.size(), s_.prices.size()};
  }
  /// The place of `price` (an entry of the scenario's prices) in that order.
  std::size_t PriceIndex(const Price* price) const {
    return static_cast<std::size_t>(price - s_.prices.data());
  }
  double keep_after_royalty() const { return keep_; }        ///< 1 - royalty
  double development_discount() const { return discount_; }  ///< (1 + i)^-D
  double development_spread() const { return spread_; }      ///< sum (1 + i)^-t, t < D

 private:
  PlannedFacility Planned(const std::string& name) const;

  const Scenario& s_;
  DepthTable depths_;
  PlannedFacility small_pit_, large_pit_, underground_, default_mill_;
  std::map<int, PlannedFacility> mill_of_model_;
  std::vector<double> extras_;
  std::vector<double> per_ton_;  ///< [factor][price]
  double keep_ = 1, discount_ = 1, spread_ = 0;
};

}  // namespace econ
