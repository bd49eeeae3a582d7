#pragma once
// The economic screenings in the standard-output report, after the in-place
// tables, in the same 80-column layout: per scenario its basis (digest,
// money and year, indices, discount rate, hurdle, prices with their unit and
// basis, the commodities without a price, the price factors), a warning for
// stale totals, then per price factor and scope the table of each
// commodity's in-place and economic amounts, the economic share of the mean,
// the deposits and the fraction economic, P(at least one economic deposit)
// with its interval and the table of the NPV sums; last, per scope, the
// price sensitivity (economic mean and share per commodity and factor).

#include <string>
#include <vector>

#include "report/area_summary.h"
#include "report/economic_summary.h"

namespace report {

/// The lines (none longer than 80 characters); none without screenings.
std::vector<std::string> EconomicTextReport(const AreaSummary& area,
                                            const std::vector<ScenarioSummary>& econ);

/// A scope as the headings name it: "AREA TOTALS", "COMBINED TOTALS", "RUN
/// 2, MODEL 17".
std::string EconomicScopeName(const AreaSummary& area, const EconomicScopeSummary& scope);

}  // namespace report
