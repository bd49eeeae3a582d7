#pragma once
// The charts of the economic screenings, rendered like the area's charts
// (charts.h) and written as "<SHORT>-<id>.svg" too. Per scenario k (1 for
// the first in the record) and each scope it reports (the totals, else each
// run):
//
//   econ<k>-<scope>-c<code>  per commodity: the probability of at least x
//                            against x (log axis, metric tons) of the
//                            in-place amounts and of the economic amounts at
//                            every price factor, the economic band (95 %) of
//                            price factor 1 (else the first) shaded
//   econ<k>-<scope>-npv      the exceedance of the sum of the economic
//                            deposits' NPVs per price factor, in the
//                            scenario's currency of its money year
//
// <scope> is "totals" or "run<r>". Ids are made of numbers only: nothing
// read from a record names a file.

#include <string>
#include <vector>

#include "report/area_summary.h"
#include "report/charts.h"
#include "report/economic_summary.h"

namespace report {

/// The charts of scenario `index` (0-based) of `econ`, in page order.
std::vector<RenderedChart> EconomicCharts(const AreaSummary& area, const ScenarioSummary& s,
                                          std::size_t index);

/// The run ids whose scopes get charts: the totals (0) when reported, else
/// every run.
std::vector<int> ChartedScopes(const ScenarioSummary& s);

}  // namespace report
