#pragma once
// The economic results of one scope (a run, or the totals of the added runs)
// as the replay visits its deposits: per price factor and iteration, the
// economic contained amount of each commodity, the number of deposits and of
// economic ones, the sum of the economic deposits' NPVs, and the numbers of
// extrapolated deposits and of deposits without ore.
//
// An economic deposit's contained amounts are added in 4-byte arithmetic in
// the order the deposits are visited (iteration order, deposit order), as the
// simulation adds the in-place amounts: when every deposit is economic the
// economic amounts equal the in-place ones bit for bit. Every commodity of an
// economic deposit counts (it is in the ore that is mined), also one without
// a price, which earns nothing; the reports list those. The ore-tonnage
// code among the tally's codes tallies the economic ore and is not priced.

#include <cstdint>
#include <functional>
#include <vector>

#include "econ/scenario.h"
#include "econ/screening.h"
#include "econ/screening_plan.h"

namespace econ {

/// One visited deposit: its place and what it holds, the amounts exactly as
/// the simulation adds them.
struct VisitedDeposit {
  int iteration = 0;                 ///< from 1
  int deposit = 0;                   ///< from 1, within its iteration
  float tonnage = 0;                 ///< metric tons of ore
  const float* contained = nullptr;  ///< one per commodity of the tally, in its order
};

struct FactorResults {
  double factor = 1.0;
  std::vector<std::vector<float>> economic;  ///< [commodity][iteration]
  std::vector<std::int32_t> deposits, economic_deposits, extrapolated, no_ore;  ///< [iteration]
  std::vector<double> npv_sum;  ///< [iteration], of the economic deposits
};

/// A deposit screened under every price factor of the scenario.
struct ScreenedDeposit {
  bool no_ore = false, extrapolated = false;
  std::vector<Value> values;  ///< per price factor
};

/// Called with a screened deposit's result under one price factor.
using EachDeposit = std::function<void(double factor, double depth, const DepositResult&)>;

class EconomicTally {
 public:
  /// A tally of `iterations` iterations for deposits whose commodities are
  /// `codes` (the order of VisitedDeposit::contained), one result per price
  /// factor of the scenario.
  EconomicTally(const Scenario& scenario, std::vector<int> codes, int iterations);

  /// Screens one deposit of a run of model `model` that started from the
  /// generator state `seed_state` under every price factor. `each`, when
  /// set, is called with every deposit's result (for the per-deposit file).
  void Visit(int model, std::uint64_t seed_state, const VisitedDeposit& d,
             const EachDeposit& each = nullptr);

  /// Tallies a deposit that a tally of the same scenario has screened
  /// (`screened`, from its screened()): the same deposit held by another
  /// scope, whose verdict is the one of the scope that screened it.
  void Tally(const VisitedDeposit& d, const ScreenedDeposit& screened);
  /// The deposit that Visit screened last.
  const ScreenedDeposit& screened() const { return screened_; }

  const std::vector<int>& codes() const { return codes_; }
  const std::vector<FactorResults>& results() const { return results_; }

 private:
  const Scenario& scenario_;
  ScreeningPlan plan_;
  std::vector<int> codes_;
  std::vector<FactorResults> results_;
  ScreenedDeposit screened_;
  std::vector<RevenueTerm> terms_;  ///< of the deposit being screened, its buffer kept
  // Kept per run: the depth key of seed_state_, and for model_ its mill and
  // the price of each code (nullptr: none, or the ore tonnage).
  bool run_known_ = false;
  std::uint64_t seed_state_ = 0, depth_key_ = 0;
  int model_ = -1;
  PlannedFacility mill_;
  std::vector<const Price*> prices_;
};

}  // namespace econ
