#pragma once
// A plan with `resume = true` lists the whole area; what the area's record
// already holds is not done again. The plan's runs are compared in order with
// the record's (model, quantiles, p0, added): a matching run is skipped, a
// recorded run not yet added whose plan entry adds it is added (only the
// area's pending run can be: a later run overwrites the scratch file), and
// the runs beyond the record's are run. A plan that disagrees with the record
// (other texts, iteration count or seed, a different run at some position,
// fewer runs than the record holds) is refused, naming the first difference.

#include <string>
#include <vector>

#include "assess/plan.h"
#include "record/area_record.h"

namespace assess {

enum class ResumeStep {
  kSkip,  ///< done already, as the plan says
  kAdd,   ///< run already, still to be added to the area totals
  kRun,   ///< still to run
};

struct ResumeDecision {
  std::vector<ResumeStep> steps;  ///< one per plan run; empty when refused
  /// "FILE:LINE:COLUMN: message" naming the first difference; empty when the
  /// plan agrees with the record.
  std::string refusal;
};

/// Compares `plan` with the record `held` of its area.
ResumeDecision CompareWithRecord(const Plan& plan, const record::AreaRecord& held);

}  // namespace assess
