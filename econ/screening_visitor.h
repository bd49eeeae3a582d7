#pragma once
// The screening of an area's replayed deposits: one EconomicTally per scope,
// each run and the totals of the added runs. A deposit of a run goes to its
// run's tally and, when the run was added, to the totals' tally, so the
// totals' deposits are the added runs' deposits in addition order (run after
// run, each in iteration and deposit order) and the totals' economic amounts
// are 4-byte sums in that order. The depth of a deposit comes from its run's
// recorded seed_state, the same in both scopes; a deposit is screened once,
// in its run's scope, and the totals take its verdict from there (the totals'
// further commodities are ones the deposit does not hold).
//
// A scope's commodities are the ore tonnage and the commodities of its
// runs' variables 2..NVAR, in code order; variables of one commodity are
// added in variable order, in 4-byte arithmetic, before the deposit is
// screened. The ore tonnage is tallied like a commodity (the economic ore)
// and earns nothing.

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "econ/economic_tally.h"
#include "engine/simulation.h"
#include "record/area_record.h"

namespace econ {

class ScreeningVisitor : public engine::DepositVisitor {
 public:
  /// Tallies for `area`'s runs, whose variables 2..NVAR are `variable_codes`
  /// (one list per run, in run order). Every deposit goes on to `next` too
  /// when it is given, before it is screened; `each`, when given, is called
  /// with the deposit's result under every price factor in its run's scope
  /// (the totals' scope holds the same deposits again and is not passed on).
  ScreeningVisitor(const Scenario& scenario, const record::AreaRecord& area,
                   std::vector<std::vector<int>> variable_codes,
                   engine::DepositVisitor* next = nullptr, EachDeposit each = nullptr);

  /// The deposits that follow are those of run `index` (from 0) of the area.
  void BeginRun(std::size_t index);
  void Visit(int iteration, int deposit, float ore_tonnage,
             std::span<const float> contained) override;

  const EconomicTally& run(std::size_t index) const { return *runs_[index]; }
  /// The totals' tally; nullptr when no run was added (with one added run,
  /// that run's tally, which holds the same).
  const EconomicTally* totals() const { return totals_view_; }

 private:
  struct Scope {
    EconomicTally* tally = nullptr;
    std::size_t tonnage_slot = 0;      ///< the ore tonnage's place in the tally's codes
    std::vector<std::size_t> slot_of;  ///< per variable 2..NVAR: its place in the tally's codes
    std::vector<float> contained;      ///< per tally code, for one deposit
  };
  // Screens the deposit in `scope`, or tallies there the screening of it
  // that `screened_by` made last.
  void Feed(Scope& scope, const VisitedDeposit& d, float ore_tonnage,
            std::span<const float> contained, const EconomicTally* screened_by,
            const EachDeposit& each);

  const record::AreaRecord& area_;
  std::vector<std::vector<int>> variable_codes_;
  engine::DepositVisitor* next_;
  EachDeposit each_;
  std::vector<std::unique_ptr<EconomicTally>> runs_;
  std::unique_ptr<EconomicTally> totals_;  ///< of two or more added runs
  const EconomicTally* totals_view_ = nullptr;
  Scope run_scope_, totals_scope_;
  bool added_ = false;
  int model_ = 0;
  std::uint64_t seed_state_ = 0;
};

/// The codes a scope of runs with these variables tallies: the ore tonnage
/// and every variable's commodity, once each, in code order.
std::vector<int> ScopeCodes(const std::vector<const std::vector<int>*>& variable_codes);

}  // namespace econ
