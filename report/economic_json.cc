/*
 * Builds the "economics" member by appending text piece by piece, line breaks and indentation
 * included. For each scenario Basis writes the descriptive keys and leaves the object open;
 * EconomicJsonMember then adds the scopes and closes it. The scopes find their run through an
 * index into the area's runs, so the area passed in must be the one the scenarios were summarised
 * from. Nothing is checked here: the summaries are written as they come.
 */
#include "report/economic_json.h"

#include "common/tables.h"
#include "report/number_form.h"
#include "report/summary_json.h"
#include "report/text_escape.h"

namespace report {
namespace {

// Text taken from the record goes through ValidUtf8 before it is quoted. The program's own
// strings, such as commodity names and kNpvMeaning, go to JsonString directly.
std::string Str(const std::string& s) { return JsonString(ValidUtf8(s)); }

// SummaryJsonMembers gives the members without braces, which are added here. The NPV sums pass
// false for `stored`, the economic amounts the area's own flag.
std::string SummaryObject(const Summary& s, bool stored) {
  return "{" + SummaryJsonMembers(s, stored, {}) + "}";
}

// Writes pairs as two-element arrays in the order given, so {2020, 1.25}, {2021, 1.5} becomes
// [[2020, 1.25], [2021, 1.5]]. An empty table gives [].
std::string IndexTable(const std::vector<std::pair<int, double>>& t) {
  std::string out = "[";
  for (std::size_t i = 0; i < t.size(); ++i) {
    // The choice of separator is a char pointer, and a literal cannot be added to it, hence the
    // std::string around it. The loops that append a std::string next do without.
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

// Returns an object that is still open: there is no closing brace, and the caller must append the
// scopes and close it. A key added here therefore has to come before the return without ending the
// object.
std::string Basis(const ScenarioSummary& s) {
  const record::EconomicScenario& b = s.basis;
  std::string out = "{" + JsonKey("name") + Str(b.name);
  out += ", " + JsonKey("sha256") + Str(b.sha256);
  out += ",\n     " + JsonKey("program_version") + Str(b.program_version);
  out += ", " + JsonKey("screened_at") + Str(b.screened_at);
  out += ",\n     " + JsonKey("currency") + Str(b.currency);
  out += ", " + JsonKey("money_year") + std::to_string(b.money_year);
  out += ", " + JsonKey("discount_rate") + ShortestDouble(b.discount_rate);
  out += ", " + JsonKey("hurdle") + ShortestDouble(b.hurdle);
  out += ",\n     " + JsonKey("capital_index") + IndexTable(b.capital_index);
  out += ", " + JsonKey("operating_index") + IndexTable(b.operating_index);
  out += ",\n     " + JsonKey("prices") + "[";
  for (std::size_t i = 0; i < b.prices.size(); ++i) {
    const record::EconomicPrice& p = b.prices[i];
    // Only the opening bracket and the numbers are gathered here; the literal in front of the
    // price key closes the list.
    std::string models = "[";
    for (std::size_t k = 0; k < p.models.size(); ++k) {
      models += (k ? ", " : "") + std::to_string(p.models[k]);
    }
    out += std::string(i ? ",\n      " : "\n      ") + "{" + JsonKey("code") +
           std::to_string(p.commodity) + ", " + JsonKey("commodity") +
           JsonString(common::CommodityName(p.commodity)) + ", " + JsonKey("models") + models +
           "], " + JsonKey("price") + ShortestDouble(p.price) + ", " + JsonKey("unit") +
           Str(p.unit) + ", " + JsonKey("recovery") + ShortestDouble(p.recovery) + ", " +
           JsonKey("payable") + ShortestDouble(p.payable) + ", " + JsonKey("charge") +
           ShortestDouble(p.charge) + ", " + JsonKey("basis") + Str(p.basis) + "}";
  }
  out += "]";
  out += ",\n     " + JsonKey("unpriced") + "[";
  for (std::size_t i = 0; i < b.unpriced.size(); ++i) {
    out += (i ? ", " : "") + std::to_string(b.unpriced[i]);
  }
  out += "], " + JsonKey("price_factors") + "[";
  for (std::size_t i = 0; i < b.price_factors.size(); ++i) {
    out += (i ? ", " : "") + ShortestDouble(b.price_factors[i]);
  }
  out += "],\n     " + JsonKey("npv_meaning") + JsonString(kNpvMeaning);
  // When this is true the scopes below hold no totals entry, so a reader needs the flag to tell
  // why they are absent.
  out += ",\n     " + JsonKey("totals_stale") + (s.totals_stale ? "true" : "false");
  // These are run ids, as in the scopes' "run" key, not positions in the area's runs.
  out += ", " + JsonKey("unscreened_runs") + "[";
  for (std::size_t i = 0; i < s.unscreened_runs.size(); ++i) {
    out += (i ? ", " : "") + std::to_string(s.unscreened_runs[i]);
  }
  out += "], " + JsonKey("area_digests") + "[";
  for (std::size_t i = 0; i < s.digests.size(); ++i) {
    out += std::string(i ? ", " : "") + "{" + JsonKey("area") + Str(s.digests[i].first) + ", " +
           JsonKey("sha256") + Str(s.digests[i].second) + "}";
  }
  out += "], " + JsonKey("lacking") + Strings(s.lacking);
  out += ", " + JsonKey("warnings") + Strings(s.warnings);
  return out;
}

}  // namespace

// The member comes without a comma on either side. The caller sets the separators and has to leave
// them out when the result is empty.
std::string EconomicJsonMember(const AreaSummary& area, const std::vector<ScenarioSummary>& econ) {
  if (econ.empty()) return "";
  std::string out = JsonKey("economics") + "[";
  for (std::size_t k = 0; k < econ.size(); ++k) {
    const ScenarioSummary& s = econ[k];
    out += (k ? ",\n    " : "\n    ") + Basis(s);
    out += ",\n     " + JsonKey("scopes") + "[";
    for (std::size_t i = 0; i < s.scopes.size(); ++i) {
      const EconomicScopeSummary& e = s.scopes[i];
      // A negative index marks the totals. The null pointer then decides three keys together: the
      // scope reads "totals", and both run and model are null.
      const record::Run* run = e.run_index >= 0 ? &area.runs[e.run_index] : nullptr;
      out += i ? ",\n      " : "\n      ";
      out += "{" + JsonKey("price_factor") + ShortestDouble(e.price_factor);
      out += ", " + JsonKey("scope") + (run ? "\"run\"" : "\"totals\"");
      out += ", " + JsonKey("run") + (run ? std::to_string(run->run_id) : "null");
      out += ", " + JsonKey("model") + (run ? std::to_string(run->model) : "null");
      out += ",\n       " + JsonKey("deposits") + std::to_string(e.deposits);
      out += ", " + JsonKey("economic_deposits") + std::to_string(e.economic_deposits);
      // Null means that there were no deposits to divide by, whereas 0 means that there were
      // deposits and none was economic. The commodities' share below keeps the same distinction.
      out += ", " + JsonKey("fraction_economic") +
             (e.fraction_economic ? ShortestDouble(*e.fraction_economic) : "null");
      out += ",\n       " + JsonKey("iterations_with_economic") +
             std::to_string(e.iterations_with_economic);
      out += ", " + JsonKey("p_economic") + ShortestDouble(e.p_economic);
      out += ", " + JsonKey("p_economic_low") + ShortestDouble(e.p_economic_interval.low);
      out += ", " + JsonKey("p_economic_high") + ShortestDouble(e.p_economic_interval.high);
      out += ",\n       " + JsonKey("extrapolated") + std::to_string(e.extrapolated);
      out += ", " + JsonKey("no_ore") + std::to_string(e.no_ore);
      out += ",\n       " + JsonKey("npv_sum") + SummaryObject(e.npv.summary, false);
      out += ",\n       " + JsonKey("commodities") + "[";
      for (std::size_t c = 0; c < e.commodities.size(); ++c) {
        // Of the in-place series only the mean is written, the divisor of the share; the economic
        // series gets its full summary.
        const EconomicCommodity& m = e.commodities[c];
        out += std::string(c ? ",\n        " : "\n        ") + "{" + JsonKey("code") +
               std::to_string(m.code) + ", " + JsonKey("commodity") +
               JsonString(common::CommodityName(m.code)) + ", " + JsonKey("in_place_mean") +
               ShortestDouble(m.in_place.summary.mean) + ", " + JsonKey("share") +
               (m.share ? ShortestDouble(*m.share) : "null") + ",\n         " +
               JsonKey("economic") + SummaryObject(m.economic.summary, area.stored_amounts) + "}";
      }
      out += "]}";
    }
    // Closes the scopes array and then the object that Basis left open.
    out += "]}";
  }
  return out + "]";
}

}  // namespace report
