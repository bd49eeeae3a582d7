#pragma once
// The CSV files of an area (RFC 4180: CR LF line ends, fields quoted only
// when they hold a comma, a quote or a line end; an empty field for a value
// that does not exist).
//
// "<SHORT>-summary.csv": one row per scope and commodity, the header
//   scope,run,model,added,code,commodity,n,mean,mean_se,mean_low,mean_high,sd,
//   p_none,p_none_low,p_none_high,p_mean_or_more,q95,q95_low,q95_high,q90,...,q05,q05_low,q05_high
// "<SHORT>-iterations.csv": the header scope,run,model,iteration and one
//   column per commodity name (the union over the scopes, in code order), then
//   one row per scope and iteration, 0 where a scope lacks the commodity.
// Numbers are written as in the JSON file.

#include <string>

#include "report/area_summary.h"

namespace report {

std::string SummaryCsv(const AreaSummary& area);
std::string IterationsCsv(const AreaSummary& area);

}  // namespace report
