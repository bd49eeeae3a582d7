#pragma once
// The economic screenings of a sum of areas (kestonr --combine): for each
// scenario name, in the order the areas first hold it, the areas whose
// record holds a screening of that name with totals that are not stale are
// summed, iteration by iteration in the order the areas are given, in
// double as the in-place sum is (combine.h): the economic amounts of each
// commodity, the in-place amounts of the same areas beside them, the
// deposits, the economic deposits and the NPV sums. A price factor is summed
// when every such area screened it. The sum lists each area's scenario
// digest; the areas without the scenario (or with stale totals) are listed
// and left out.
//
// Digests that differ are worth a warning, not a refusal: tracts may differ
// in depth on purpose, and each tract's scenario then says so.

#include <string>
#include <vector>

#include "report/area_summary.h"
#include "report/economic_summary.h"

namespace report {

/// The screenings of the sum of `areas` (each with its summaries in
/// `econ`, same order), as the totals scope (run_id 0) of one area.
/// `warnings` receives the lines for standard error: differing digests,
/// areas left out, price factors left out.
std::vector<ScenarioSummary> CombineEconomics(const std::vector<AreaSummary>& areas,
                                              const std::vector<std::vector<ScenarioSummary>>& econ,
                                              std::vector<std::string>* warnings);

}  // namespace report
