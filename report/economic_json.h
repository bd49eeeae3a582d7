#pragma once
// The economic screenings in "<SHORT>-summary.json": the area object's key
// "economics", an array with one object per scenario (absent for an area
// without screenings, so that its file stays as it was):
//
//   {"name", "sha256", "program_version", "screened_at", "currency",
//    "money_year", "discount_rate", "hurdle",
//    "capital_index": [[year, value]], "operating_index": [[year, value]],
//    "prices": [{"code", "commodity", "models", "price", "unit", "recovery",
//                "payable", "charge", "basis"}],
//    "unpriced": [codes], "price_factors": [factors], "npv_meaning",
//    "totals_stale", "unscreened_runs": [run ids],
//    "area_digests": [{"area", "sha256"}], "lacking": [names],
//    "warnings": [lines],
//    "scopes": [{"price_factor", "scope": "totals" | "run", "run", "model",
//                "deposits", "economic_deposits", "fraction_economic",
//                "iterations_with_economic", "p_economic", "p_economic_low",
//                "p_economic_high", "extrapolated", "no_ore",
//                "npv_sum": {summary},
//                "commodities": [{"code", "commodity", "in_place_mean",
//                                 "share", "economic": {summary}}]}]}
//
// A summary object has the keys of the in-place summaries: n, mean, mean_se,
// mean_low, mean_high, sd, p_none, p_none_low, p_none_high, p_mean_or_more
// and at_least (level, probability, amount, low, high); absent values null.
// area_digests and lacking are those of a sum of areas (empty for one area).

#include <string>
#include <vector>

#include "report/area_summary.h"
#include "report/economic_summary.h"

namespace report {

/// The member `"economics": [...]` of the area object; empty without
/// screenings.
std::string EconomicJsonMember(const AreaSummary& area, const std::vector<ScenarioSummary>& econ);

}  // namespace report
