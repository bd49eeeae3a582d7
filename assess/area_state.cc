/*
 * Copies an area's texts, run settings and count tables between the program's in-memory tables and
 * the rows of the record. The record lists counts sparsely, so the loading functions zero their
 * tables before filling them, and AreaCountRows leaves empty entries out. Model and area counts
 * are separate tables; loading one leaves the other as it was.
 */
#include "assess/area_state.h"

#include "common/version.h"

namespace assess {

record::AreaInfo AreaInfoOf(const AreaState& area, const std::string& created_at) {
  // The values are matched to the row's fields by position, so their order must follow that of
  // record::AreaInfo.
  return {area.short_name,
          area.requester,
          area.area_name,
          area.request_date,
          area.iterations,
          created_at,
          std::string(common::kVersion),
          ""};
}

AreaState AreaStateOf(const record::AreaInfo& info, const std::string& short_name) {
  AreaState area;
  area.short_name = short_name;
  area.requester = info.requester;
  area.area_name = info.area_name;
  area.request_date = info.request_date;
  area.iterations = static_cast<std::int16_t>(info.iterations);
  area.started = true;
  return area;
}

std::string MainFileText(const AreaState& area) {
  return area.requester + "\r\n" + area.area_name + "\r\n" + area.request_date + "\r\n";
}

RunSettings SettingsOf(const record::Run& run) {
  RunSettings settings;
  settings.model_number = static_cast<std::int16_t>(run.model);
  SetClassicQuantiles(run.quantiles, run.p0, settings);
  return settings;
}

void ModelCountsOf(const record::Run& run, CountTables& counts) {
  counts.model_prob.fill(0.0f);
  counts.model_freq.fill(0);
  for (const record::CountRow& row : run.counts) {
    // A negative count, or one of kCounts or more, would index outside the arrays.
    if (row.deposits < 0 || row.deposits >= kCounts) continue;
    counts.model_prob[static_cast<std::size_t>(row.deposits)] = row.probability;
    counts.model_freq[static_cast<std::size_t>(row.deposits)] =
        static_cast<std::int16_t>(row.frequency);
  }
  // Taken as the run holds it, not summed from the rows, so a skipped row does not change it.
  counts.total_deposits = run.total_deposits;
}

void AreaCountsOf(const std::vector<record::CountRow>& rows, CountTables& counts) {
  counts.area_prob.fill(0.0f);
  counts.area_freq.fill(0);
  for (const record::CountRow& row : rows) {
    if (row.deposits < 0 || row.deposits >= kCounts) continue;
    counts.area_prob[static_cast<std::size_t>(row.deposits)] = row.probability;
    counts.area_freq[static_cast<std::size_t>(row.deposits)] =
        static_cast<std::int16_t>(row.frequency);
  }
}

std::vector<record::CountRow> AreaCountRows(const CountTables& counts) {
  std::vector<record::CountRow> rows;
  for (int d = 0; d < kCounts; ++d) {
    const auto i = static_cast<std::size_t>(d);
    // Either value is enough: a count with frequency 2 and probability 0 still gets its row. Rows
    // come out in ascending order of count.
    if (counts.area_prob[i] != 0.0f || counts.area_freq[i] != 0)
      rows.push_back({d, counts.area_prob[i], counts.area_freq[i]});
  }
  return rows;
}

}  // namespace assess
