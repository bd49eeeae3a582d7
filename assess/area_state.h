#pragma once
// Where the program's classic tables (AreaState, RunSettings, CountTables)
// and the area's record (record::AreaRecord) meet: every conversion between
// the two, so that each name and form is mapped in one place only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assess/state.h"
#include "record/area_record.h"

namespace assess {

/// The record's area row of a new area: its texts and size as `area` holds
/// them, made at `created_at` by this program version, with no tract id.
record::AreaInfo AreaInfoOf(const AreaState& area, const std::string& created_at);

/// The started area as its record's row holds it, under `short_name` (the
/// name this program run opened it by).
AreaState AreaStateOf(const record::AreaInfo& info, const std::string& short_name);

/// The area main file's text: requester, area name and request date, each
/// ended by CR LF.
std::string MainFileText(const AreaState& area);

/// The quantiles and p0 of a plan's or a record's run in the form the run and
/// its printouts take (the count and up to nine values). RunAnswers and
/// RunSettings both carry that form.
template <typename Classic>
void SetClassicQuantiles(const std::vector<int>& quantiles, std::optional<float> p0, Classic& out) {
  out.num_quantiles = static_cast<std::int16_t>(quantiles.size());
  for (std::size_t i = 0; i < quantiles.size() && i < out.quantiles.size(); ++i)
    out.quantiles[i] = static_cast<std::int16_t>(quantiles[i]);
  out.p0 = p0;
}

/// The inverse: the quantiles and p0 of `in` as the record's run keeps them.
template <typename Classic>
void SetRecordQuantiles(const Classic& in, record::Run& run) {
  run.quantiles.assign(in.quantiles.begin(), in.quantiles.begin() + in.num_quantiles);
  run.p0 = in.p0;
}

/// The run's settings as the record keeps them: model number, quantiles, p0.
RunSettings SettingsOf(const record::Run& run);

/// The model-count tables and total deposits of `run` into `counts`.
void ModelCountsOf(const record::Run& run, CountTables& counts);

/// The area-count tables from the record's rows; counts outside the tables
/// are passed over.
void AreaCountsOf(const std::vector<record::CountRow>& rows, CountTables& counts);

/// The record's area-count rows from the program's tables: a row for every
/// count whose probability or frequency is not zero.
std::vector<record::CountRow> AreaCountRows(const CountTables& counts);

}  // namespace assess
