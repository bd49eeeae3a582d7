#pragma once
// Small assessment records built in memory for the report tests.

#include <string>
#include <utility>
#include <vector>

#include "record/area_record.h"
#include "report/area_summary.h"

namespace report::fixture {

inline record::CommodityAmounts Amounts(int code, std::vector<float> amounts) {
  return {code, std::move(amounts)};
}

/// An area with its header texts and no runs.
inline record::AreaRecord Area(const std::string& short_name, int iterations) {
  record::AreaRecord r;
  r.area.short_name = short_name;
  r.area.requester = "J. SMITH";
  r.area.area_name = "NORTH TRACT";
  r.area.request_date = "03-14-2026";
  r.area.iterations = iterations;
  r.area.created_at = "2026-03-14T09:15:02+01:00";
  r.area.program_version = "kestonb 1.0.0";
  return r;
}

/// Appends run run_id = runs + 1 of `model` with these amounts; an added run
/// gets an added_at time. Counts: a few rows summing to the iterations.
inline record::Run& AddRun(record::AreaRecord& r, int model, bool added,
                           std::vector<record::CommodityAmounts> amounts) {
  record::Run run;
  run.run_id = static_cast<int>(r.runs.size()) + 1;
  run.model = model;
  run.model_title = "MODEL " + std::to_string(model) + " TITLE";
  run.definition_sha256 = std::string(64, 'a');
  run.parameter_file = "MOD" + std::to_string(model) + ".PAR";
  run.parameter_sha256 = std::string(64, 'b');
  run.tntable_sha256 = std::string(64, 'c');
  run.quantiles = {1, 2, 4};
  run.seed_state = 1000 + run.run_id;
  if (added) run.added_at = "2026-03-14T10:00:00+01:00";
  const int n = r.area.iterations;
  run.counts = {{0, 0.25f, n / 4}, {1, 0.5f, n / 2}, {2, 0.25f, n - n / 4 - n / 2}};
  run.amounts = std::move(amounts);
  r.runs.push_back(std::move(run));
  return r.runs.back();
}

/// The small area the format tests share: two iterations, run 1 (model 8,
/// added, P0 0.1) with ore tonnage 3 and 1, run 2 (model 9, not added) with
/// copper 0.1 and 0, and the totals of run 1.
inline AreaSummary TwoRunArea() {
  record::AreaRecord r = Area("T1", 2);
  AddRun(r, 8, true, {Amounts(19, {3, 1})}).p0 = 0.1f;
  AddRun(r, 9, false, {Amounts(2, {0.1f, 0})});
  r.totals = {Amounts(19, {3, 1})};
  AreaSummary s;
  std::string error;
  SummarizeArea("T1", r, &s, &error);
  return s;
}

}  // namespace report::fixture
