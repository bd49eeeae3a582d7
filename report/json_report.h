#pragma once
// "<SHORT>-summary.json": {"format_version": 1, "areas": [ {area} ]} with the
// area's texts, its provenance, its runs and one summary object per scope and
// commodity (docs/summary.schema.json is the JSON Schema of the file):
//
//   {"short_name", "iterations", "requester", "area_name", "request_date",
//    "area_started", "program_version", "combined": [names],
//    "runs": [{"run_id", "model", "model_title", "quantiles", "p0",
//              "seed_state", "definition_sha256", "parameter_file",
//              "parameter_sha256", "tntable_sha256", "started_at",
//              "finished_at", "added"}],
//    "summaries": [{"scope": "totals" | "run", "run", "model", "added",
//                   "code", "commodity", "n", "mean", "mean_se", "mean_low",
//                   "mean_high", "mean_interval", "sd", "p_none",
//                   "p_none_low", "p_none_high", "p_mean_or_more",
//                   "at_least": [{"level", "probability", "amount", "low",
//                                 "high"} x 5]}]}
//
// level is the name of the CSV columns ("at_least_95"); run, model and added
// are null for the totals; request_date, area_started and program_version
// are null for a combined area; p0 is null when the default was taken; an
// interval end that does not exist is null. "mean_interval" is always
// "normal approximation": mean_low and mean_high are mean -/+ 1.96 se, which
// covers less than 95 % for small n and mostly-zero commodities. p_none_low
// and p_none_high are the Wilson interval of p_none. Stored amounts are
// written as the shortest text of their float, computed values as the
// shortest text of their double. format_version grows when a key changes
// meaning or goes; new keys keep it.

#include <string>

#include "report/area_summary.h"

namespace report {

inline constexpr int kSummaryFormatVersion = 1;

/// The JSON document of one area, ending with a line feed; `more`, when not
/// empty, is one more member of the area object (e.g. "economics").
std::string SummaryJson(const AreaSummary& area, const std::string& more = "");

}  // namespace report
