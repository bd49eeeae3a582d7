/*
 * Writes one area as JSON text by hand, key by key and in a fixed order. Commas and line breaks
 * are written ahead of an element, so each list needs to know whether it is at its first one: by
 * index in SummaryJson, by a flag in Summaries, whose nested loops have no single index. Names and
 * texts pass through the JSON helpers; the caller's extra member is appended as it is.
 */
#include "report/json_report.h"

#include "common/tables.h"
#include "report/number_form.h"
#include "report/summary_json.h"
#include "report/text_escape.h"

namespace report {
namespace {

void Summaries(std::string& out, const AreaSummary& area, bool& first) {
  for (const Scope& scope : area.scopes) {
    // A negative run marks the totals, for which this pointer is null: run, model and added are
    // still written, as null, so each summary has the same keys.
    const record::Run* run = scope.run >= 0 ? &area.runs[scope.run] : nullptr;
    for (const CommoditySeries& c : scope.commodities) {
      out += first ? "\n" : ",\n";
      // The flag holds for the whole list, not for one scope, so the first commodity of a second
      // scope still gets its comma.
      first = false;
      out += "        {" + JsonKey("scope") + (run ? "\"run\"" : "\"totals\"");
      out += ", " + JsonKey("run") + (run ? std::to_string(run->run_id) : "null");
      out += ", " + JsonKey("model") + (run ? std::to_string(run->model) : "null");
      out += ", " + JsonKey("added") + (run ? (run->added_at ? "true" : "false") : "null");
      out += ", " + JsonKey("code") + std::to_string(c.code);
      out += ", " + JsonKey("commodity") + JsonString(common::CommodityName(c.code));
      out += ",\n         " +
             SummaryJsonMembers(c.summary, area.stored_amounts,
                                {",\n         ", "           ", /*mean_interval=*/true}) +
             "}";
    }
  }
}

}  // namespace

std::string SummaryJson(const AreaSummary& area, const std::string& more) {
  const bool combined = !area.combined.empty();
  // A sum of areas has no request, start or program of its own.
  const auto own = [combined](const std::string& text) {
    // A bare null, without quotes, sets a fact that does not exist apart from an empty text.
    // Requester and area name do not go through here and come out as strings even for a sum.
    return combined ? std::string("null") : JsonString(text);
  };
  std::string out = "{" + JsonKey("format_version") + std::to_string(kSummaryFormatVersion) +
                    ",\n " + JsonKey("areas") + "[\n  {";
  out += JsonKey("short_name") + JsonString(area.area.short_name);
  out += ", " + JsonKey("tract_id") +
         (area.area.tract_id.empty() ? std::string("null")
                                     : JsonString(ValidUtf8(area.area.tract_id)));
  out += ",\n   " + JsonKey("iterations") + std::to_string(area.area.iterations);
  out += ",\n   " + JsonKey("requester") + JsonString(area.area.requester);
  out += ",\n   " + JsonKey("area_name") + JsonString(area.area.area_name);
  out += ",\n   " + JsonKey("request_date") + own(area.area.request_date);
  out += ", " + JsonKey("area_started") + own(area.area.created_at);
  out += ", " + JsonKey("program_version") + own(area.area.program_version);
  out += ",\n   " + JsonKey("combined") + "[";
  for (std::size_t i = 0; i < area.combined.size(); ++i) {
    out += (i ? ", " : "") + JsonString(area.combined[i]);
  }
  out += "]";
  out += ",\n   " + JsonKey("runs") + "[";
  for (std::size_t i = 0; i < area.runs.size(); ++i) {
    const record::Run& r = area.runs[i];
    out += i == 0 ? "\n" : ",\n";
    out += "      {" + JsonKey("run_id") + std::to_string(r.run_id);
    out += ", " + JsonKey("model") + std::to_string(r.model);
    out += ", " + JsonKey("model_title") + JsonString(r.model_title);
    out += ", " + JsonKey("quantiles") + "[";
    for (std::size_t k = 0; k < r.quantiles.size(); ++k) {
      out += (k ? ", " : "") + std::to_string(r.quantiles[k]);
    }
    out += "], " + JsonKey("p0") + (r.p0 ? ShortestFloat(*r.p0) : "null");
    out += ", " + JsonKey("seed_state") + std::to_string(r.seed_state);
    out += ",\n       " + JsonKey("definition_sha256") + JsonString(r.definition_sha256);
    out += ",\n       " + JsonKey("parameter_file") + JsonString(r.parameter_file);
    out += ", " + JsonKey("parameter_sha256") + JsonString(r.parameter_sha256);
    out += ",\n       " + JsonKey("tntable_sha256") + JsonString(r.tntable_sha256);
    out += ",\n       " + JsonKey("started_at") + JsonString(r.started_at);
    out += ", " + JsonKey("finished_at") + JsonString(r.finished_at);
    // Only whether the run was added is written, not when.
    out += ", " + JsonKey("added") + (r.added_at ? "true" : "false") + "}";
  }
  out += "]";
  out += ",\n   " + JsonKey("summaries") + "[";
  bool first = true;
  Summaries(out, area, first);
  out += "]";
  // Comes last in the area object and gets its comma here: the text must be a whole member, key
  // and value, already valid JSON.
  if (!more.empty()) out += ",\n   " + more;
  out += "}\n]}\n";
  return out;
}

}  // namespace report
