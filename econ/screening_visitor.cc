/*
 * Routes replayed deposits into economic tallies. The constructor builds a tally per run and, for
 * two or more added runs, one for the totals; BeginRun then points the scopes at the tallies of
 * the coming run, and Visit feeds each deposit through them. BeginRun must therefore come before
 * the first Visit of a run. The run's scope is fed before the totals' scope, which reuses its
 * verdict.
 */
#include "econ/screening_visitor.h"

#include <algorithm>
#include <utility>

#include "common/tables.h"

namespace econ {
namespace {

// A missing code gives codes.size(), which is no valid slot, so callers must look up codes the
// tally was built with.
std::size_t Slot(const std::vector<int>& codes, int code) {
  return static_cast<std::size_t>(std::find(codes.begin(), codes.end(), code) - codes.begin());
}

}  // namespace

std::vector<int> ScopeCodes(const std::vector<const std::vector<int>*>& variable_codes) {
  std::vector<int> codes = {common::kTonnesCommodity};
  for (const std::vector<int>* list : variable_codes)
    codes.insert(codes.end(), list->begin(), list->end());
  // unique drops only neighbouring duplicates, hence the sort first.
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

ScreeningVisitor::ScreeningVisitor(const Scenario& scenario, const record::AreaRecord& area,
                                   std::vector<std::vector<int>> variable_codes,
                                   engine::DepositVisitor* next, EachDeposit each)
    : area_(area), variable_codes_(std::move(variable_codes)), next_(next), each_(std::move(each)) {
  // These pointers lead into the member list, not the parameter, which has been moved from.
  std::vector<const std::vector<int>*> added;
  for (std::size_t r = 0; r < area.runs.size(); ++r) {
    runs_.push_back(std::make_unique<EconomicTally>(scenario, ScopeCodes({&variable_codes_[r]}),
                                                    area.area.iterations));
    if (area.runs[r].added_at) {
      added.push_back(&variable_codes_[r]);
      // Each added run overwrites the view, so it stays on a run's tally only when exactly one was
      // added.
      totals_view_ = runs_.back().get();
    }
  }
  // The totals of one added run are its deposits in its order with its
  // codes: its own tally, made once.
  if (added.size() > 1) {
    totals_ = std::make_unique<EconomicTally>(scenario, ScopeCodes(added), area.area.iterations);
    totals_view_ = totals_.get();
  }
}

void ScreeningVisitor::BeginRun(std::size_t index) {
  const record::Run& run = area_.runs[index];
  model_ = run.model;
  // Going through 32 unsigned bits prevents sign extension: -1 becomes 4294967295.
  seed_state_ = static_cast<std::uint64_t>(static_cast<std::uint32_t>(run.seed_state));
  // With a single added run its own tally serves as the totals, and a second feed would count its
  // deposits twice.
  added_ = run.added_at.has_value() && totals_ != nullptr;
  const auto bind = [this, index](Scope& scope, EconomicTally* tally) {
    scope.tally = tally;
    scope.tonnage_slot = Slot(tally->codes(), common::kTonnesCommodity);
    scope.slot_of.clear();
    // Variables of one commodity share a slot: {2, 2, 30} in a tally of {2, 19, 30} gives 0, 0, 2.
    for (int code : variable_codes_[index]) scope.slot_of.push_back(Slot(tally->codes(), code));
    scope.contained.assign(tally->codes().size(), 0.0f);
  };
  bind(run_scope_, runs_[index].get());
  if (added_) bind(totals_scope_, totals_.get());
}

void ScreeningVisitor::Feed(Scope& scope, const VisitedDeposit& d, float ore_tonnage,
                            std::span<const float> contained, const EconomicTally* screened_by,
                            const EachDeposit& each) {
  // The buffer is reused, and commodities this run lacks must read as zero in the totals.
  std::fill(scope.contained.begin(), scope.contained.end(), 0.0f);
  scope.contained[scope.tonnage_slot] = ore_tonnage;
  for (std::size_t m = 0; m < contained.size() && m < scope.slot_of.size(); ++m) {
    float& slot = scope.contained[scope.slot_of[m]];
    slot = slot + contained[m];
  }
  VisitedDeposit visited = d;
  visited.contained = scope.contained.data();
  if (screened_by != nullptr) {
    scope.tally->Tally(visited, screened_by->screened());
  } else {
    scope.tally->Visit(model_, seed_state_, visited, each);
  }
}

void ScreeningVisitor::Visit(int iteration, int deposit, float ore_tonnage,
                             std::span<const float> contained) {
  VisitedDeposit d;
  d.iteration = iteration;
  d.deposit = deposit + 1;
  d.tonnage = ore_tonnage;
  if (next_ != nullptr) next_->Visit(iteration, deposit, ore_tonnage, contained);
  Feed(run_scope_, d, ore_tonnage, contained, nullptr, each_);
  // The totals hold the very deposit again: its depth, costs and prices are
  // its run's, and so is its verdict, screened once.
  if (added_) Feed(totals_scope_, d, ore_tonnage, contained, run_scope_.tally, nullptr);
}

}  // namespace econ
