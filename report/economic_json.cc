#include "report/economic_json.h"

#include "common/tables.h"
#include "report/level_name.h"
#include "report/number_form.h"
#include "report/text_escape.h"

namespace report {
namespace {

std::string Key(const char* name) { return std::string("\"") + name + "\": "; }
std::string Str(const std::string& s) { return JsonString(ValidUtf8(s)); }

std::string Value(double v, bool stored) {
  return stored ? ShortestFloat(static_cast<float>(v)) : ShortestDouble(v);
}
std::string OrNull(const std::optional<double>& v, bool stored) {
  return v ? Value(*v, stored) : "null";
}

std::string SummaryObject(const Summary& s, bool stored) {
  std::string out = "{" + Key("n") + std::to_string(s.n);
  out += ", " + Key("mean") + ShortestDouble(s.mean);
  out += ", " + Key("mean_se") + OrNull(s.mean_se, false);
  out += ", " + Key("mean_low") + OrNull(s.mean_low, false);
  out += ", " + Key("mean_high") + OrNull(s.mean_high, false);
  out += ", " + Key("sd") + ShortestDouble(s.sd);
  out += ", " + Key("p_none") + ShortestDouble(s.p_none);
  out += ", " + Key("p_none_low") + ShortestDouble(s.p_none_low);
  out += ", " + Key("p_none_high") + ShortestDouble(s.p_none_high);
  out += ", " + Key("p_mean_or_more") + ShortestDouble(s.p_mean_or_more);
  out += ", " + Key("at_least") + "[";
  for (std::size_t i = 0; i < s.at_least.size(); ++i) {
    const LevelAmount& a = s.at_least[i];
    out += std::string(i ? ", " : "") + "{" + Key("level") + JsonString(LevelName(kLevels[i])) +
           ", " + Key("probability") + ShortestDouble(a.probability) + ", " + Key("amount") +
           Value(a.amount, stored) + ", " + Key("low") + OrNull(a.low, stored) + ", " +
           Key("high") + OrNull(a.high, stored) + "}";
  }
  return out + "]}";
}

std::string IndexTable(const std::vector<std::pair<int, double>>& t) {
  std::string out = "[";
  for (std::size_t i = 0; i < t.size(); ++i) {
    out += std::string(i ? ", " : "") + "[" + std::to_string(t[i].first) + ", " +
           ShortestDouble(t[i].second) + "]";
  }
  return out + "]";
}

std::string Strings(const std::vector<std::string>& list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + Str(list[i]);
  return out + "]";
}

std::string Basis(const ScenarioSummary& s) {
  const record::EconomicScenario& b = s.basis;
  std::string out = "{" + Key("name") + Str(b.name);
  out += ", " + Key("sha256") + Str(b.sha256);
  out += ",\n     " + Key("program_version") + Str(b.program_version);
  out += ", " + Key("screened_at") + Str(b.screened_at);
  out += ",\n     " + Key("currency") + Str(b.currency);
  out += ", " + Key("money_year") + std::to_string(b.money_year);
  out += ", " + Key("discount_rate") + ShortestDouble(b.discount_rate);
  out += ", " + Key("hurdle") + ShortestDouble(b.hurdle);
  out += ",\n     " + Key("capital_index") + IndexTable(b.capital_index);
  out += ", " + Key("operating_index") + IndexTable(b.operating_index);
  out += ",\n     " + Key("prices") + "[";
  for (std::size_t i = 0; i < b.prices.size(); ++i) {
    const record::EconomicPrice& p = b.prices[i];
    std::string models = "[";
    for (std::size_t k = 0; k < p.models.size(); ++k) {
      models += (k ? ", " : "") + std::to_string(p.models[k]);
    }
    out += std::string(i ? ",\n      " : "\n      ") + "{" + Key("code") +
           std::to_string(p.commodity) + ", " + Key("commodity") +
           JsonString(common::CommodityName(p.commodity)) + ", " + Key("models") + models + "], " +
           Key("price") + ShortestDouble(p.price) + ", " + Key("unit") + Str(p.unit) + ", " +
           Key("recovery") + ShortestDouble(p.recovery) + ", " + Key("payable") +
           ShortestDouble(p.payable) + ", " + Key("charge") + ShortestDouble(p.charge) + ", " +
           Key("basis") + Str(p.basis) + "}";
  }
  out += "]";
  out += ",\n     " + Key("unpriced") + "[";
  for (std::size_t i = 0; i < b.unpriced.size(); ++i) {
    out += (i ? ", " : "") + std::to_string(b.unpriced[i]);
  }
  out += "], " + Key("price_factors") + "[";
  for (std::size_t i = 0; i < b.price_factors.size(); ++i) {
    out += (i ? ", " : "") + ShortestDouble(b.price_factors[i]);
  }
  out += "],\n     " + Key("npv_meaning") + JsonString(kNpvMeaning);
  out += ",\n     " + Key("totals_stale") + (s.totals_stale ? "true" : "false");
  out += ", " + Key("unscreened_runs") + "[";
  for (std::size_t i = 0; i < s.unscreened_runs.size(); ++i) {
    out += (i ? ", " : "") + std::to_string(s.unscreened_runs[i]);
  }
  out += "], " + Key("area_digests") + "[";
  for (std::size_t i = 0; i < s.digests.size(); ++i) {
    out += std::string(i ? ", " : "") + "{" + Key("area") + Str(s.digests[i].first) + ", " +
           Key("sha256") + Str(s.digests[i].second) + "}";
  }
  out += "], " + Key("lacking") + Strings(s.lacking);
  out += ", " + Key("warnings") + Strings(s.warnings);
  return out;
}

}  // namespace

std::string EconomicJsonMember(const AreaSummary& area, const std::vector<ScenarioSummary>& econ) {
  if (econ.empty()) return "";
  std::string out = Key("economics") + "[";
  for (std::size_t k = 0; k < econ.size(); ++k) {
    const ScenarioSummary& s = econ[k];
    out += (k ? ",\n    " : "\n    ") + Basis(s);
    out += ",\n     " + Key("scopes") + "[";
    for (std::size_t i = 0; i < s.scopes.size(); ++i) {
      const EconomicScopeSummary& e = s.scopes[i];
      const record::Run* run = e.run_index >= 0 ? &area.runs[e.run_index] : nullptr;
      out += i ? ",\n      " : "\n      ";
      out += "{" + Key("price_factor") + ShortestDouble(e.price_factor);
      out += ", " + Key("scope") + (run ? "\"run\"" : "\"totals\"");
      out += ", " + Key("run") + (run ? std::to_string(run->run_id) : "null");
      out += ", " + Key("model") + (run ? std::to_string(run->model) : "null");
      out += ",\n       " + Key("deposits") + std::to_string(e.deposits);
      out += ", " + Key("economic_deposits") + std::to_string(e.economic_deposits);
      out += ", " + Key("fraction_economic") +
             (e.fraction_economic ? ShortestDouble(*e.fraction_economic) : "null");
      out += ",\n       " + Key("iterations_with_economic") +
             std::to_string(e.iterations_with_economic);
      out += ", " + Key("p_economic") + ShortestDouble(e.p_economic);
      out += ", " + Key("p_economic_low") + ShortestDouble(e.p_economic_interval.low);
      out += ", " + Key("p_economic_high") + ShortestDouble(e.p_economic_interval.high);
      out += ",\n       " + Key("extrapolated") + std::to_string(e.extrapolated);
      out += ", " + Key("no_ore") + std::to_string(e.no_ore);
      out += ",\n       " + Key("npv_sum") + SummaryObject(e.npv.summary, false);
      out += ",\n       " + Key("commodities") + "[";
      for (std::size_t c = 0; c < e.commodities.size(); ++c) {
        const EconomicCommodity& m = e.commodities[c];
        out += std::string(c ? ",\n        " : "\n        ") + "{" + Key("code") +
               std::to_string(m.code) + ", " + Key("commodity") +
               JsonString(common::CommodityName(m.code)) + ", " + Key("in_place_mean") +
               ShortestDouble(m.in_place.summary.mean) + ", " + Key("share") +
               (m.share ? ShortestDouble(*m.share) : "null") + ",\n         " + Key("economic") +
               SummaryObject(m.economic.summary, area.stored_amounts) + "}";
      }
      out += "]}";
    }
    out += "]}";
  }
  return out + "]";
}

}  // namespace report
