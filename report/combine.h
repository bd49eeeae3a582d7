#pragma once
// The sum of several areas, the usual aggregation of independent tracts:
// iteration i of the result is the sum of iteration i of every area's totals,
// formed in double in the order the areas are given. The result is an area of
// its own with only the totals scope, no runs and no count tables (the counts
// of an iteration are not kept, so the combined counts are unknown).

#include <string>
#include <vector>

#include "report/area_summary.h"

namespace report {

/// Combines `areas` (two or more, in command-line order) into the area
/// `name`. false with the one-line `error` when the areas differ in their
/// iteration counts ("REP AND SHORT HAVE DIFFERENT ITERATION COUNTS (400,
/// 50)") or one has no run added to its totals. `warnings` receives a line
/// for each pair of areas whose first runs started from the same generator
/// state, whose results are therefore not independent.
bool CombineAreas(const std::string& name, const std::vector<AreaSummary>& areas,
                  AreaSummary* combined, std::string* error, std::vector<std::string>* warnings);

}  // namespace report
