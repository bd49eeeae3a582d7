/*
 * Writes an area's summary and its iterations as CSV text. The header and the row code are
 * separate and must list the same columns in the same order. Both kinds of table begin their rows
 * with the same key and scope fields, and both write amounts through Amount, so a figure has one
 * form in either.
 */
#include "report/csv_report.h"

#include <set>

#include "common/tables.h"
#include "report/level_name.h"
#include "report/number_form.h"
#include "report/text_escape.h"

namespace report {
namespace {

// The area's keys lead every row, so that the files of many areas stack and
// join: its short name and its tract id (empty when it has none).
std::string KeyFields(const AreaSummary& area) {
  return CsvField(area.area.short_name) + "," + CsvField(ValidUtf8(area.area.tract_id)) + ",";
}

std::string SummaryHeader() {
  std::string header =
      "short_name,tract_id,scope,run,model,added,code,commodity,n,mean,mean_se,mean_low,"
      "mean_high,sd,"
      "p_none,p_none_low,p_none_high,p_mean_or_more";
  // Three columns for each level follow the 18 fixed ones, so five levels make 33. SummaryRows
  // walks at_least instead, which must hold the levels in the order of kLevels.
  for (int level : kLevels) {
    const std::string name = LevelName(level);
    header += "," + name + "," + name + "_low," + name + "_high";
  }
  return header + "\r\n";
}

// An amount stored as a float is narrowed back before printing: 0.1 widened to double would print
// its float error as extra digits. Means and other derived figures go out as doubles, as in
// 0.05000000074505806.
std::string Amount(double v, bool stored) {
  return stored ? ShortestFloat(static_cast<float>(v)) : ShortestDouble(v);
}

std::string Optional(const std::optional<double>& v, bool stored) {
  return v ? Amount(*v, stored) : "";
}

// The scope, run and model fields of a row.
std::string ScopeFields(const AreaSummary& area, const Scope& scope) {
  // A negative run marks the totals, which have no entry in area.runs; the two commas keep the run
  // and model columns in place, empty.
  if (scope.run < 0) return "totals,,";
  const record::Run& r = area.runs[scope.run];
  return "run," + std::to_string(r.run_id) + "," + std::to_string(r.model);
}

std::string SummaryRows(const AreaSummary& area) {
  std::string out;
  const bool stored = area.stored_amounts;
  for (const Scope& scope : area.scopes) {
    const std::string added =
        scope.run < 0 ? "" : (area.runs[scope.run].added_at ? "true" : "false");
    for (const CommoditySeries& c : scope.commodities) {
      const Summary& s = c.summary;
      out += KeyFields(area) + ScopeFields(area, scope) + "," + added + "," +
             std::to_string(c.code) + "," + CsvField(common::CommodityName(c.code)) + "," +
             std::to_string(s.n) + "," + ShortestDouble(s.mean) + "," + Optional(s.mean_se, false) +
             "," + Optional(s.mean_low, false) + "," + Optional(s.mean_high, false) + "," +
             ShortestDouble(s.sd) + "," + ShortestDouble(s.p_none) + "," +
             ShortestDouble(s.p_none_low) + "," + ShortestDouble(s.p_none_high) + "," +
             ShortestDouble(s.p_mean_or_more);
      for (const LevelAmount& a : s.at_least) {
        out += "," + Amount(a.amount, stored) + "," + Optional(a.low, stored) + "," +
               Optional(a.high, stored);
      }
      out += "\r\n";
    }
  }
  return out;
}

}  // namespace

std::string SummaryCsv(const AreaSummary& area) { return SummaryHeader() + SummaryRows(area); }

std::string SummaryTableCsv(const std::vector<AreaSummary>& areas) {
  std::string out = SummaryHeader();
  for (const AreaSummary& area : areas) out += SummaryRows(area);
  return out;
}

std::string IterationsCsv(const AreaSummary& area) {
  // The set drops repeats and sorts by code, which fixes the column order for the header and the
  // rows alike.
  std::set<int> codes;
  for (const Scope& scope : area.scopes) {
    for (const CommoditySeries& c : scope.commodities) codes.insert(c.code);
  }
  std::string out = "short_name,tract_id,scope,run,model,iteration";
  for (int code : codes) out += "," + CsvField(common::CommodityName(code));
  out += "\r\n";

  const int n = area.area.iterations;
  // An estimate to save reallocations, not a limit: 3 scopes, 2 iterations and 2 commodities
  // reserve 3 * 2 * (20 + 20) = 240 bytes more.
  out.reserve(out.size() +
              area.scopes.size() * static_cast<std::size_t>(n) * (20 + 10 * codes.size()));
  for (const Scope& scope : area.scopes) {
    // The scope's series by column, null where it lacks the commodity.
    std::vector<const CommoditySeries*> columns;
    for (int code : codes) {
      const CommoditySeries* found = nullptr;
      for (const CommoditySeries& c : scope.commodities) {
        if (c.code == code) found = &c;
      }
      columns.push_back(found);
    }
    const std::string fields = KeyFields(area) + ScopeFields(area, scope) + ",";
    for (int i = 0; i < n; ++i) {
      out += fields;
      // Iterations are numbered from 1 in the file but from 0 in values, which must hold at least
      // n entries.
      out += std::to_string(i + 1);
      for (const CommoditySeries* c : columns) {
        out += ',';
        out += c ? Amount(c->values[i], area.stored_amounts) : "0";
      }
      out += "\r\n";
    }
  }
  return out;
}

}  // namespace report
