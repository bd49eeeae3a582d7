/*
 * Builds the HTML section for the economic screenings as one string. For each scenario it writes
 * the basis with its warnings, then for each scope a price sensitivity table, a detailed table per
 * price factor and the charts of that scope. Text from a record goes through E before it enters
 * the markup, while the cell helpers insert what they are given unchanged. Charts are matched to
 * scopes by the start of their id, so the prefix built here must agree with the ids the charts
 * carry.
 */
#include "report/economic_html.h"

#include "common/tables.h"
#include "report/economic_text.h"
#include "report/number_form.h"
#include "report/text_escape.h"

namespace report {
namespace {

// Invalid UTF-8 is dealt with first, so that the escaping works on well-formed text. The result is
// markup and must not go through E a second time, or its escapes would be escaped again.
std::string E(const std::string& s) { return XmlText(ValidUtf8(s)); }
std::string Num(double v) { return Readable(v, kDigitGroup); }
// Takes markup, not plain text: callers pass text from a record through E first. The same holds
// for NumCell and Fact.
std::string Cell(const std::string& text) { return "<td>" + text + "</td>"; }
std::string NumCell(const std::string& main, const std::string& interval = "") {
  return "<td class=\"num\">" + main +
         (interval.empty() ? "" : "<span class=\"ci\">" + interval + "</span>") + "</td>";
}
// An absent bound shows as a dash, so an interval open on one side can still be read. The no-break
// space keeps the low bound and the word after it on one line.
std::string Interval(const std::optional<double>& low, const std::optional<double>& high) {
  return (low ? Num(*low) : std::string("\u2013")) + "\u00A0to " +
         (high ? Num(*high) : std::string("\u2013"));
}
std::string Fact(const std::string& name, const std::string& value) {
  return "<tr><th>" + name + "</th><td>" + value + "</td></tr>\n";
}
std::string Name(int code) { return E(std::string(common::CommodityName(code))); }

// The pairs 1989, 355.4 and 2024, 799 become "1989: 355.4, 2024: 799".
std::string Index(const std::vector<std::pair<int, double>>& t) {
  std::string out;
  for (const auto& [year, value] : t) {
    out += (out.empty() ? "" : ", ") + std::to_string(year) + ": " + ShortestDouble(value);
  }
  return out.empty() ? "none" : out;
}

// Collects what a reader needs to judge the figures: the settings, the prices, for a sum the
// digest of each area, and then whatever was left out. Digests are filled for a sum only, so their
// presence decides whether the scenario file is credited to the first area.
std::string Basis(const ScenarioSummary& s) {
  const record::EconomicScenario& b = s.basis;
  std::string out = "<table class=\"facts\">\n";
  // A sum's basis is that of its first area; each area's digest follows.
  out += Fact("Scenario file", "<code class=\"hash\">SHA-256 " + E(b.sha256) + "</code>" +
                                   (s.digests.empty() ? ""
                                                      : " (of " + E(s.digests.front().first) +
                                                            ", the first area of the sum)"));
  out += Fact("Screened", E(b.screened_at) + " (program " + E(b.program_version) + ")");
  out += Fact("Money", E(b.currency) + " of " + std::to_string(b.money_year));
  out += Fact("Discount rate, hurdle", ShortestDouble(b.discount_rate) + ", " +
                                           ShortestDouble(b.hurdle) + " " + E(b.currency));
  out += Fact("Capital cost index", Index(b.capital_index));
  out += Fact("Operating cost index", Index(b.operating_index));
  std::string factors;
  // For a sum these are the factors of the first area, so one that was dropped is still listed
  // here; its warning follows further down.
  for (double f : b.price_factors) factors += (factors.empty() ? "" : ", ") + ShortestDouble(f);
  out += Fact("Price factors", factors);
  std::string unpriced;
  for (int code : b.unpriced) unpriced += (unpriced.empty() ? "" : ", ") + Name(code);
  out += Fact("Without a price (earn nothing)", unpriced.empty() ? "none" : unpriced);
  out += "</table>\n";
  if (!b.prices.empty()) {
    out +=
        "<div class=\"scroll\"><table>\n<thead>\n<tr><th>Commodity</th><th>Models</th>"
        "<th>Price</th><th>Unit</th><th>Recovery</th><th>Payable</th><th>Charge</th>"
        "<th>Basis</th></tr>\n</thead>\n<tbody>\n";
    for (const record::EconomicPrice& p : b.prices) {
      std::string models;
      for (int m : p.models) models += (models.empty() ? "" : ", ") + std::to_string(m);
      out += "<tr>" + Cell(Name(p.commodity)) + Cell(models.empty() ? "all others" : models) +
             NumCell(ShortestDouble(p.price)) + Cell(E(b.currency + " per " + p.unit)) +
             NumCell(ShortestDouble(p.recovery)) + NumCell(ShortestDouble(p.payable)) +
             NumCell(ShortestDouble(p.charge)) + Cell(E(p.basis)) + "</tr>\n";
    }
    out += "</tbody>\n</table></div>\n";
  }
  if (!s.digests.empty()) {
    out += "<table>\n<thead>\n<tr><th>Area</th><th>Scenario file</th></tr>\n</thead>\n<tbody>\n";
    for (const auto& [area, digest] : s.digests) {
      out += "<tr>" + Cell(E(area)) +
             Cell("<code class=\"hash\">SHA-256 " + E(digest) + "</code>") + "</tr>\n";
    }
    out += "</tbody>\n</table>\n";
  }
  if (!s.lacking.empty()) {
    std::string names;
    for (const std::string& a : s.lacking) names += (names.empty() ? "" : ", ") + E(a);
    out +=
        "<p class=\"warning\">Not in the sum (no such scenario, or totals screened before "
        "their latest addition): " +
        names + "</p>\n";
  }
  // For a sum these are the lines gathered by Finish, without the "WARNING: " prefix that its
  // caller's list gets.
  for (const std::string& w : s.warnings) out += "<p class=\"warning\">" + E(w) + "</p>\n";
  if (!s.unscreened_runs.empty()) {
    std::string runs;
    for (int r : s.unscreened_runs) runs += (runs.empty() ? "" : ", ") + std::to_string(r);
    out += "<p class=\"warning\">Runs not screened (made after the screening): " + runs + ".</p>\n";
  }
  // Explains to the reader why no table of the totals follows.
  if (s.totals_stale) {
    out +=
        "<p class=\"warning\">The totals were screened before the latest addition to them "
        "and are not reported: run kestone with this scenario again.</p>\n";
  }
  out += "<p class=\"note\">" + E(kNpvMeaning) +
         " The amounts of a price factor are those of the deposits whose NPV exceeds the "
         "hurdle with every price times the factor; the depths stay the same.</p>\n";
  return out;
}

// Compares one scope across its price factors, a row for each. The list must not be empty, and
// every factor must hold the same commodities in the same order, because the column heads come
// from the first one alone.
std::string Sensitivity(const std::vector<const EconomicScopeSummary*>& scopes) {
  const EconomicScopeSummary& first = *scopes.front();
  std::string out =
      "<div class=\"scroll\"><table class=\"summary\">\n<thead>\n<tr><th class=\"key\" "
      "rowspan=\"2\">Price factor</th><th rowspan=\"2\">Fraction of the deposits economic</th>"
      "<th rowspan=\"2\">P(at least one economic deposit)<br>(95 % interval)</th>";
  // Without commodities there is nothing for the heading to span, so it is left out.
  if (!first.commodities.empty()) {
    out += "<th colspan=\"" + std::to_string(first.commodities.size()) +
           "\">Economic mean, t (share of the in-place mean)</th>";
  }
  // The second head row holds only the commodity names; the first three heads reach down into it
  // by their rowspan.
  out += "</tr>\n<tr>";
  for (const EconomicCommodity& c : first.commodities) out += "<th>" + Name(c.code) + "</th>";
  out += "</tr>\n</thead>\n<tbody>\n";
  for (const EconomicScopeSummary* f : scopes) {
    out += "<tr><td class=\"key\">" + ShortestDouble(f->price_factor) + "</td>" +
           NumCell(f->fraction_economic ? Fixed(*f->fraction_economic, 4) : "\u2013") +
           NumCell(Fixed(f->p_economic, 4), Fixed(f->p_economic_interval.low, 4) + " to " +
                                                Fixed(f->p_economic_interval.high, 4));
    for (const EconomicCommodity& c : f->commodities) {
      // The share takes the place that other cells use for the interval: an economic mean of 23.75
      // against 35 in place shows 0.6786 beneath it.
      out += NumCell(Num(c.economic.summary.mean), c.share ? Fixed(*c.share, 4) : "\u2013");
    }
    out += "</tr>\n";
  }
  return out + "</tbody>\n</table></div>\n";
}

// Serves the commodities and the NPV sum alike. Without a standard error the mean stands alone
// instead of above two dashes. An empty share still gives a cell, which keeps the later columns
// aligned.
std::string Row(const std::string& name, const Summary& s, const std::string& share) {
  std::string out =
      "<tr><td class=\"key\">" + name + "</td>" +
      NumCell(Num(s.mean), s.mean_se ? Interval(s.mean_low, s.mean_high) : "") + NumCell(share) +
      NumCell(Fixed(s.p_none, 4), Fixed(s.p_none_low, 4) + " to " + Fixed(s.p_none_high, 4));
  for (const LevelAmount& a : s.at_least) out += NumCell(Num(a.amount), Interval(a.low, a.high));
  return out + "</tr>\n";
}

// Gives one scope at one price factor in full: a sentence with the deposit counts, then a pair of
// rows per commodity and a last row for the NPV sum.
std::string FactorTable(const ScenarioSummary& s, const EconomicScopeSummary& f) {
  std::string out = "<h4>Price factor " + ShortestDouble(f.price_factor) + "</h4>\n";
  out += "<p>" + std::to_string(f.economic_deposits) + " of " + std::to_string(f.deposits) +
         " deposits economic (fraction " +
         (f.fraction_economic ? Fixed(*f.fraction_economic, 4) : std::string("\u2013")) +
         "); P(at least one economic deposit) " + Fixed(f.p_economic, 4) + " (95 % interval " +
         Fixed(f.p_economic_interval.low, 4) + " to " + Fixed(f.p_economic_interval.high, 4) +
         "); " + std::to_string(f.extrapolated) + " costed outside an equation's stated range; " +
         std::to_string(f.no_ore) + " without ore tonnage.</p>\n";
  out +=
      "<div class=\"scroll\"><table class=\"summary\">\n<thead>\n<tr><th class=\"key\" "
      "rowspan=\"2\">Amount</th><th rowspan=\"2\">Mean<br>(95 % interval)</th>"
      "<th rowspan=\"2\">Economic share of the mean</th>"
      "<th rowspan=\"2\">P(none)<br>(95 % interval)</th>"
      "<th colspan=\"5\">Reached or exceeded with probability (95 % interval)</th></tr>\n<tr>";
  // The heading above spans a fixed five columns, so kLevels must have five entries, in the same
  // order as the at_least values that Row writes. A level of 95 is shown as 0.95.
  for (int level : kLevels) {
    out += "<th>at least<br>" + ShortestDouble(static_cast<double>(level) / 100.0) + "</th>";
  }
  out += "</tr>\n</thead>\n<tbody>\n";
  for (const EconomicCommodity& c : f.commodities) {
    // The share is left blank here and given in the economic row, since it relates that row's mean
    // to this one.
    out += Row(Name(c.code) + ", in place, t", c.in_place.summary, "");
    out += Row(Name(c.code) + ", economic, t", c.economic.summary,
               c.share ? Fixed(*c.share, 4) : "\u2013");
  }
  out += Row("Sum of the economic deposits' NPVs, " + E(s.basis.currency) + " of " +
                 std::to_string(s.basis.money_year),
             f.npv.summary, "");
  return out + "</tbody>\n</table></div>\n";
}

// The negative index of a totals scope must be ruled out before area.runs is read. A non-empty
// combined list marks a sum of areas and changes the heading.
std::string ScopeHeading(const AreaSummary& area, const EconomicScopeSummary& f) {
  if (f.run_index < 0) return area.combined.empty() ? "Area totals" : "Combined totals";
  const record::Run& run = area.runs[f.run_index];
  return "Run " + std::to_string(run.run_id) + ", model " + std::to_string(run.model);
}

}  // namespace

// Returns empty text when there is no screening, so the page gets no bare heading. charts[k] must
// belong to econ[k]; the list may be shorter, and scenarios beyond its end then show their tables
// without figures.
std::string EconomicHtmlSection(const AreaSummary& area, const std::vector<ScenarioSummary>& econ,
                                const std::vector<std::vector<RenderedChart>>& charts) {
  if (econ.empty()) return "";
  std::string out = "<section id=\"economic\">\n<h2>Economic screening</h2>\n";
  for (std::size_t k = 0; k < econ.size(); ++k) {
    const ScenarioSummary& s = econ[k];
    // Counted from 1, like the scenario number in the chart ids.
    out += "<h3 id=\"econ" + std::to_string(k + 1) + "\">Scenario " + E(s.basis.name) + "</h3>\n";
    out += Basis(s);
    for (int run_id : ScopeRunIds(s)) {
      // front() is read below, so each id from ScopeRunIds must have at least one scope.
      const std::vector<const EconomicScopeSummary*> scopes = ScopesOf(s, run_id);
      out += "<h3>" + E(s.basis.name) + ": " + ScopeHeading(area, *scopes.front()) + "</h3>\n";
      out +=
          "<p class=\"note\">Price sensitivity: each row is one screening with every price "
          "times the factor.</p>\n";
      out += Sensitivity(scopes);
      for (const EconomicScopeSummary* f : scopes) out += FactorTable(s, *f);
      // The closing hyphen keeps runs apart: "econ1-run1-" does not match "econ1-run10-npv", which
      // "econ1-run1" would.
      const std::string id_part =
          "econ" + std::to_string(k + 1) + "-" +
          (run_id == 0 ? std::string("totals") : "run" + std::to_string(run_id)) + "-";
      if (k < charts.size()) {
        for (const RenderedChart& c : charts[k]) {
          // Searching backwards from position 0 can match only at the start of the id, so this is
          // a plain prefix test.
          if (c.id.rfind(id_part, 0) == 0) {
            // The drawing and its legend are finished markup and go in as they are; escaping them
            // would show their source on the page.
            out += "<figure id=\"" + c.id + "\">\n" + c.svg + c.legend + "</figure>\n";
          }
        }
      }
    }
  }
  return out + "</section>\n";
}

}  // namespace report
