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

/// A section of the page after the summary tables (e.g. the economic
/// screenings): its anchor, its title in the contents and its HTML.
struct PageSection {
  std::string id, heading, html;
};

/// The page of `area` with its rendered `charts` (AreaCharts), in that order,
/// and `sections` after the summary tables.
std::string HtmlReport(const AreaSummary& area, const std::vector<RenderedChart>& charts,
                       const std::vector<PageSection>& sections = {});

}  // namespace report
