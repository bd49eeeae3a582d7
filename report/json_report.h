#pragma once
// "<SHORT>-summary.json": {"areas": [ {area} ]} with the area's texts, its
// runs and one summary object per scope and commodity:
//
//   {"short_name", "iterations", "requester", "area_name", "combined": [names],
//    "runs": [{"run_id", "model", "model_title", "quantiles", "p0",
//              "seed_state", "parameter_sha256", "added"}],
//    "summaries": [{"scope": "totals" | "run", "run", "model", "added",
//                   "code", "commodity", "n", "mean", "mean_se", "mean_low",
//                   "mean_high", "mean_interval", "sd", "p_none",
//                   "p_none_low", "p_none_high", "p_mean_or_more",
//                   "at_least": [{"probability", "amount", "low", "high"} x 5]}]}
//
// run, model and added are null for the totals; p0 is null when the default
// was taken; an interval end that does not exist is null. "mean_interval" is
// always "normal approximation": mean_low and mean_high are mean -/+ 1.96 se,
// which covers less than 95 % for small n and mostly-zero commodities.
// p_none_low and p_none_high are the Wilson interval of p_none. Stored amounts are
// written as the shortest text of their float, computed values as the
// shortest text of their double.

#include <string>

#include "report/area_summary.h"

namespace report {

/// The JSON document of one area, ending with a line feed.
std::string SummaryJson(const AreaSummary& area);

}  // namespace report
