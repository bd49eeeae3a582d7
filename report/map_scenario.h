#pragma once
// The economic means on the map (kestonr --combine NAME --map FILE
// --map-scenario SCENARIO): per area, for every commodity c of its totals,
// the property c<code>_economic_mean, the mean economic amount of the
// area's totals screened under SCENARIO at price factor 1 (metric tons), or
// null when the area holds no such screening or its totals were screened
// before their latest addition.

#include <string>
#include <vector>

#include "report/area_summary.h"
#include "report/economic_summary.h"
#include "report/map_join.h"

namespace report {

/// The properties by area name. false with the one-line `err` when no area
/// holds the scenario with current totals, or the scenario has no price
/// factor 1 in an area that holds it.
bool EconomicMapProperties(const std::string& scenario, const std::vector<AreaSummary>& areas,
                           const std::vector<std::vector<ScenarioSummary>>& econ,
                           AreaProperties* out, std::string* err);

}  // namespace report
