#include "report/json_report.h"

#include "common/tables.h"
#include "report/level_name.h"
#include "report/number_form.h"
#include "report/text_escape.h"

namespace report {
namespace {

// A value of the scope's amounts: the 4-byte value as it was stored, or a
// combined sum.
std::string AmountText(double v, bool stored) {
  return stored ? ShortestFloat(static_cast<float>(v)) : ShortestDouble(v);
}

// An optional value: a stored amount when `stored`, else a computed double.
std::string OrNull(const std::optional<double>& v, bool stored) {
  return v ? AmountText(*v, stored) : "null";
}

std::string Key(const char* name) { return std::string("\"") + name + "\": "; }

void Summaries(std::string& out, const AreaSummary& area, bool& first) {
  for (const Scope& scope : area.scopes) {
    const record::Run* run = scope.run >= 0 ? &area.runs[scope.run] : nullptr;
    for (const CommoditySeries& c : scope.commodities) {
      const Summary& s = c.summary;
      out += first ? "\n" : ",\n";
      first = false;
      out += "        {" + Key("scope") + (run ? "\"run\"" : "\"totals\"");
      out += ", " + Key("run") + (run ? std::to_string(run->run_id) : "null");
      out += ", " + Key("model") + (run ? std::to_string(run->model) : "null");
      out += ", " + Key("added") + (run ? (run->added_at ? "true" : "false") : "null");
      out += ", " + Key("code") + std::to_string(c.code);
      out += ", " + Key("commodity") + JsonString(common::CommodityName(c.code));
      out += ",\n         " + Key("n") + std::to_string(s.n);
      out += ", " + Key("mean") + ShortestDouble(s.mean);
      out += ", " + Key("mean_se") + OrNull(s.mean_se, false);
      out += ", " + Key("mean_low") + OrNull(s.mean_low, false);
      out += ", " + Key("mean_high") + OrNull(s.mean_high, false);
      out += ", " + Key("mean_interval") + "\"normal approximation\"";
      out += ", " + Key("sd") + ShortestDouble(s.sd);
      out += ",\n         " + Key("p_none") + ShortestDouble(s.p_none);
      out += ", " + Key("p_none_low") + ShortestDouble(s.p_none_low);
      out += ", " + Key("p_none_high") + ShortestDouble(s.p_none_high);
      out += ", " + Key("p_mean_or_more") + ShortestDouble(s.p_mean_or_more);
      out += ",\n         " + Key("at_least") + "[";
      for (std::size_t i = 0; i < s.at_least.size(); ++i) {
        const LevelAmount& a = s.at_least[i];
        out += i == 0 ? "\n" : ",\n";
        out += "           {" + Key("level") + JsonString(LevelName(kLevels[i])) + ", " +
               Key("probability") + ShortestDouble(a.probability) + ", " + Key("amount") +
               AmountText(a.amount, area.stored_amounts) + ", " + Key("low") +
               OrNull(a.low, area.stored_amounts) + ", " + Key("high") +
               OrNull(a.high, area.stored_amounts) + "}";
      }
      out += "]}";
    }
  }
}

}  // namespace

std::string SummaryJson(const AreaSummary& area, const std::string& more) {
  const bool combined = !area.combined.empty();
  // A sum of areas has no request, start or program of its own.
  const auto own = [combined](const std::string& text) {
    return combined ? std::string("null") : JsonString(text);
  };
  std::string out = "{" + Key("format_version") + std::to_string(kSummaryFormatVersion) + ",\n " +
                    Key("areas") + "[\n  {";
  out += Key("short_name") + JsonString(area.area.short_name);
  out += ", " + Key("tract_id") +
         (area.area.tract_id.empty() ? std::string("null")
                                     : JsonString(ValidUtf8(area.area.tract_id)));
  out += ",\n   " + Key("iterations") + std::to_string(area.area.iterations);
  out += ",\n   " + Key("requester") + JsonString(area.area.requester);
  out += ",\n   " + Key("area_name") + JsonString(area.area.area_name);
  out += ",\n   " + Key("request_date") + own(area.area.request_date);
  out += ", " + Key("area_started") + own(area.area.created_at);
  out += ", " + Key("program_version") + own(area.area.program_version);
  out += ",\n   " + Key("combined") + "[";
  for (std::size_t i = 0; i < area.combined.size(); ++i) {
    out += (i ? ", " : "") + JsonString(area.combined[i]);
  }
  out += "]";
  out += ",\n   " + Key("runs") + "[";
  for (std::size_t i = 0; i < area.runs.size(); ++i) {
    const record::Run& r = area.runs[i];
    out += i == 0 ? "\n" : ",\n";
    out += "      {" + Key("run_id") + std::to_string(r.run_id);
    out += ", " + Key("model") + std::to_string(r.model);
    out += ", " + Key("model_title") + JsonString(r.model_title);
    out += ", " + Key("quantiles") + "[";
    for (std::size_t k = 0; k < r.quantiles.size(); ++k) {
      out += (k ? ", " : "") + std::to_string(r.quantiles[k]);
    }
    out += "], " + Key("p0") + (r.p0 ? ShortestFloat(*r.p0) : "null");
    out += ", " + Key("seed_state") + std::to_string(r.seed_state);
    out += ",\n       " + Key("definition_sha256") + JsonString(r.definition_sha256);
    out += ",\n       " + Key("parameter_file") + JsonString(r.parameter_file);
    out += ", " + Key("parameter_sha256") + JsonString(r.parameter_sha256);
    out += ",\n       " + Key("tntable_sha256") + JsonString(r.tntable_sha256);
    out += ",\n       " + Key("started_at") + JsonString(r.started_at);
    out += ", " + Key("finished_at") + JsonString(r.finished_at);
    out += ", " + Key("added") + (r.added_at ? "true" : "false") + "}";
  }
  out += "]";
  out += ",\n   " + Key("summaries") + "[";
  bool first = true;
  Summaries(out, area, first);
  out += "]";
  if (!more.empty()) out += ",\n   " + more;
  out += "}\n]}\n";
  return out;
}

}  // namespace report
