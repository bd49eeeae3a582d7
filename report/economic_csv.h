#pragma once
// "<SHORT>-economic.csv", the economic screenings as one table (RFC 4180, as
// the other CSV files): the area's keys short_name and tract_id leading, one
// row per scenario, price factor, scope and measure, the header
//   short_name,tract_id,scenario,scenario_sha256,price_factor,scope,run,
//   model,measure,code,commodity,unit,n,in_place_mean,share,mean,mean_se,
//   mean_low,mean_high,sd,p_none,p_none_low,p_none_high,p_mean_or_more,
//   at_least_95,at_least_95_low,at_least_95_high,...,at_least_05_high,
//   deposits,economic_deposits,fraction_economic,p_economic,p_economic_low,
//   p_economic_high,extrapolated,no_ore
// measure "economic_amount" (a commodity's economic amounts, metric tons,
// beside its in-place mean; share = mean / in_place_mean) or "npv_sum" (the
// sum of the economic deposits' NPVs, unit the scenario's currency and money
// year, e.g. "USD 2024"; code, commodity, in_place_mean and share empty).
// The scope's deposit figures repeat on each of its rows. A stale totals
// scope has no rows. Written only for an area that holds a screening.

#include <string>
#include <vector>

#include "report/area_summary.h"
#include "report/economic_summary.h"

namespace report {

std::string EconomicCsv(const AreaSummary& area, const std::vector<ScenarioSummary>& econ);

}  // namespace report
