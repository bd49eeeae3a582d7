#pragma once
// "<SHORT>-report.html": one self-contained static page with no script and
// no reference outside itself (every href is "#..."): the header texts, each
// run's inputs with the SHA-256 of its files, the summary tables, and the
// charts inline. Laid out for a 1280x800 screen and for A4 paper.

#include <string>
#include <vector>

#include "report/area_summary.h"
#include "report/charts.h"

namespace report {

/// The page of `area` with its rendered `charts` (AreaCharts), in that order.
std::string HtmlReport(const AreaSummary& area, const std::vector<RenderedChart>& charts);

}  // namespace report
