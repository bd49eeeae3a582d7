#pragma once
// The economic screenings on the HTML page: a section "economic" after the
// summary tables with, per scenario, its basis (digest, money and year,
// indices, discount rate, hurdle, prices with unit and basis, the
// commodities without a price, for a sum of areas each area's digest and the
// areas left out), the meaning of the NPV, a stale-totals warning, then per
// scope the price-sensitivity table, per price factor the table of each
// commodity's in-place and economic amounts with their intervals, the
// deposits and the NPV sums, and the scope's charts (economic_charts.h).

#include <string>
#include <vector>

#include "report/area_summary.h"
#include "report/charts.h"
#include "report/economic_summary.h"

namespace report {

/// The section's HTML; `charts[k]` are EconomicCharts of scenario k. Empty
/// without screenings.
std::string EconomicHtmlSection(const AreaSummary& area, const std::vector<ScenarioSummary>& econ,
                                const std::vector<std::vector<RenderedChart>>& charts);

}  // namespace report
