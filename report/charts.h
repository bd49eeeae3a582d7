#pragma once
// The charts of an area, each rendered once as an inline SVG element; the
// HTML page holds them all and each is also written as "<SHORT>-<id>.svg".
//
//   totals-c<code>  per commodity of the totals: the probability of at least x
//                   against x (log axis, metric tons) for the totals and every
//                   added run (one that coincides with the totals drawn over
//                   them), the totals' 95 % band shaded, the five level
//                   points marked
//   run<r>-c<code>  the same for one run's commodity, with the run's band
//   run<r>-counts   the run's deposit-count probabilities beside the simulated
//                   frequency / n of each count
//   totals-counts   the area's count distribution likewise (once a run is added)

#include <string>
#include <vector>

#include "report/area_summary.h"

namespace report {

struct RenderedChart {
  std::string id;       ///< file-name part and HTML anchor, e.g. "run2-c1"
  std::string heading;  ///< the chart's title
  std::string svg;      ///< the <svg> element for the page, without its legend
  std::string legend;   ///< the legend as HTML, shown under `svg` on the page
  std::string file;     ///< the <svg> element with its legend, for the .svg file
};

/// The thin space that groups digits in the HTML page and the charts.
inline constexpr const char* kDigitGroup = "\u202F";

/// Every chart of the area, in page order: the totals' commodity charts and
/// count chart, then per run its count chart and commodity charts.
std::vector<RenderedChart> AreaCharts(const AreaSummary& area);

/// A run as legends name it: "Run 2, model 17".
std::string RunName(const record::Run& run);
/// A run as headings name it: "Run 2, model 17: <title>".
std::string RunLabel(const record::Run& run);

}  // namespace report
