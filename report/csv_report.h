#pragma once
// The CSV files of an area (RFC 4180: CR LF line ends, fields quoted only
// when they hold a comma, a quote or a line end; an empty field for a value
// that does not exist).
//
// Every row begins with the area's short name as recorded, so that the files
// of many areas stack and join.
// "<SHORT>-summary.csv": one row per scope and commodity, the header
//   short_name,scope,run,model,added,code,commodity,n,mean,mean_se,mean_low,
//   mean_high,sd,p_none,p_none_low,p_none_high,p_mean_or_more,at_least_95,
//   at_least_95_low,at_least_95_high,at_least_90,...,at_least_05,
//   at_least_05_low,at_least_05_high
//   (at_least_Q: the amount reached or exceeded with probability Q / 100;
//   p_none_low and p_none_high the Wilson interval of p_none).
// "<SHORT>-iterations.csv": the header short_name,scope,run,model,iteration
//   and one column per commodity name (the union over the scopes, in code order), then
//   one row per scope and iteration, 0 where a scope lacks the commodity.
// Numbers are written as in the JSON file.

#include <string>
#include <vector>

#include "report/area_summary.h"

namespace report {

std::string SummaryCsv(const AreaSummary& area);
/// The rows of SummaryCsv of every area under one header: the tidy join
/// table of many areas (kestonr --table).
std::string SummaryTableCsv(const std::vector<AreaSummary>& areas);
std::string IterationsCsv(const AreaSummary& area);

}  // namespace report
