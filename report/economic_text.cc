/*
 * Turns the economic summaries of an area into report lines. For each scenario, Basis writes the
 * assumptions and warnings, ScopeSection then writes the tables and probabilities of one scope at
 * one price factor, and Sensitivity sets the price factors of one run or of the totals side by
 * side. The helpers append to one shared vector of lines, so the order of the calls is the order
 * of the report. Free text goes through Wrap, while the sensitivity tables are padded by hand to
 * fixed column widths.
 */
#include "report/economic_text.h"

#include <cctype>
#include <cmath>

#include "common/tables.h"
#include "report/number_form.h"
#include "report/text_report.h"

namespace report {
namespace {

void AddWrapped(std::vector<std::string>& lines, const std::string& prefix,
                const std::string& text) {
  for (std::string& l : Wrap(prefix, text)) lines.push_back(std::move(l));
}

// The cast to unsigned char is needed because std::toupper is undefined for negative values, which
// a plain char can hold.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Pads on the left to align a column. Text already as wide as the column comes back uncut, so a
// long number shifts the row instead of losing digits.
std::string Right(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// A share (economic / in-place mean, near 0 to 1 in any sound record) in
// four decimals, a wild one of a damaged record in four digits.
std::string Share(const std::optional<double>& v) {
  if (!v) return "-";
  return std::fabs(*v) < 1e4 ? Fixed(*v, 4) : Significant(*v, 4);
}

// Joins year and value pairs, as in "1989 355.4, 2024 799"; an empty table reads NONE, so the
// heading is never left bare.
std::string Index(const std::vector<std::pair<int, double>>& table) {
  std::string out;
  for (const auto& [year, value] : table) {
    out += (out.empty() ? "" : ", ") + std::to_string(year) + " " + ShortestDouble(value);
  }
  return out.empty() ? "NONE" : out;
}

std::string Money(const record::EconomicScenario& b) {
  return b.currency + " OF " + std::to_string(b.money_year);
}

// Writes what the figures rest on before any table is shown. Lists that may be empty (unpriced
// commodities, lacking areas, unscreened runs) get no line when they are, so a line's presence
// carries information.
void Basis(std::vector<std::string>& lines, const ScenarioSummary& s) {
  const record::EconomicScenario& b = s.basis;
  lines.push_back("");
  AddWrapped(lines, "ECONOMIC SCREENING ", b.name);
  AddWrapped(lines, "  SHA-256 ", b.sha256);
  AddWrapped(lines, "  SCREENED ", b.screened_at + " (PROGRAM " + b.program_version + ")");
  AddWrapped(lines, "  MONEY ",
             Money(b) + "   DISCOUNT RATE " + ShortestDouble(b.discount_rate) + "   HURDLE " +
                 ShortestDouble(b.hurdle));
  AddWrapped(lines, "  CAPITAL COST INDEX ", Index(b.capital_index));
  AddWrapped(lines, "  OPERATING COST INDEX ", Index(b.operating_index));
  for (const record::EconomicPrice& p : b.prices) {
    std::string models;
    // The first model opens the bracket and later ones add a comma, so models 17 and 18 give "
    // (MODELS 17, 18)"; a price without models gets no bracket at all.
    for (int m : p.models) models += (models.empty() ? " (MODELS " : ", ") + std::to_string(m);
    if (!models.empty()) models += ")";
    AddWrapped(lines, "  PRICE ",
               std::string(common::CommodityName(p.commodity)) + models + " " +
                   ShortestDouble(p.price) + " " + b.currency + " PER " + p.unit + ", RECOVERY " +
                   ShortestDouble(p.recovery) + ", PAYABLE " + ShortestDouble(p.payable) +
                   ", CHARGE " + ShortestDouble(p.charge) + "; BASIS: " + p.basis);
  }
  std::string unpriced;
  for (int code : b.unpriced) {
    unpriced += (unpriced.empty() ? "" : ", ") + std::string(common::CommodityName(code));
  }
  if (!unpriced.empty()) AddWrapped(lines, "  NO PRICE (EARNS NOTHING): ", unpriced);
  std::string factors;
  for (double f : b.price_factors) factors += (factors.empty() ? "" : ", ") + ShortestDouble(f);
  AddWrapped(lines, "  PRICE FACTORS ", factors);
  AddWrapped(lines, "  ", Upper(kNpvMeaning));
  for (const auto& [area, digest] : s.digests) {
    AddWrapped(lines, "  AREA ", area + " SCENARIO SHA-256 " + digest);
  }
  if (!s.lacking.empty()) {
    std::string names;
    for (const std::string& a : s.lacking) names += (names.empty() ? "" : ", ") + a;
    AddWrapped(lines, "  NOT IN THE SUM (NO SUCH SCENARIO OR STALE TOTALS): ", names);
  }
  for (const std::string& w : s.warnings) AddWrapped(lines, "WARNING: ", w);
  if (!s.unscreened_runs.empty()) {
    std::string runs;
    for (int r : s.unscreened_runs) runs += (runs.empty() ? "" : ", ") + std::to_string(r);
    AddWrapped(lines, "  RUNS NOT SCREENED (MADE AFTER THE SCREENING): ", runs);
  }
  if (s.totals_stale) {
    AddWrapped(lines, "WARNING: ",
               "THE TOTALS WERE SCREENED BEFORE THE LATEST ADDITION TO THEM AND ARE NOT "
               "REPORTED: RUN KESTONE WITH THIS SCENARIO AGAIN");
  }
}

void ScopeSection(std::vector<std::string>& lines, const AreaSummary& area,
                  const ScenarioSummary& s, const EconomicScopeSummary& scope) {
  lines.push_back("");
  AddWrapped(lines, "",
             "ECONOMIC, " + s.basis.name + ", PRICE FACTOR " + ShortestDouble(scope.price_factor) +
                 ": " + EconomicScopeName(area, scope) + " (METRIC TONS)");
  // The rows hold pointers into scope.commodities, hence the loop by reference: a copied element
  // would be gone before AmountTable reads it. The second row's empty name leaves both rows under
  // one commodity heading.
  std::vector<TableRow> rows;
  for (const EconomicCommodity& c : scope.commodities) {
    rows.push_back({std::string(common::CommodityName(c.code)), "  IN PLACE", &c.in_place.summary});
    rows.push_back({"", "  ECONOMIC", &c.economic.summary});
  }
  if (rows.empty()) {
    lines.push_back("NO COMMODITY HAS AN AMOUNT");
  } else {
    AmountTable(lines, "COMMODITY", rows);
  }
  std::string shares;
  for (const EconomicCommodity& c : scope.commodities) {
    shares += (shares.empty() ? "" : ", ") + std::string(common::CommodityName(c.code)) + " " +
              Share(c.share);
  }
  if (!shares.empty()) AddWrapped(lines, "ECONOMIC SHARE OF THE MEAN: ", shares);
  AddWrapped(lines, "DEPOSITS ",
             std::to_string(scope.deposits) + ", ECONOMIC " +
                 std::to_string(scope.economic_deposits) + " (FRACTION " +
                 (scope.fraction_economic ? Fixed(*scope.fraction_economic, 4) : "-") +
                 "), EXTRAPOLATED " + std::to_string(scope.extrapolated) + ", NO ORE TONNAGE " +
                 std::to_string(scope.no_ore));
  AddWrapped(lines, "P(AT LEAST ONE ECONOMIC DEPOSIT) ",
             Fixed(scope.p_economic, 4) + "  95 % FROM " + Fixed(scope.p_economic_interval.low, 4) +
                 " TO " + Fixed(scope.p_economic_interval.high, 4));
  AddWrapped(lines, "", "SUM OF THE ECONOMIC DEPOSITS' NPVS, " + Money(s.basis));
  AmountTable(lines, "", {{"", "  NPV SUM", &scope.npv.summary}});
}

// Gathers the scopes that share run_id, one per price factor, and prints two tables: the fractions
// and probabilities by factor, then each commodity's economic mean and share by factor. The Right
// widths match the headings: 12, 19 and 26 in the first table, and 12 for the name, then 12, 19
// and 11 in the second.
void Sensitivity(std::vector<std::string>& lines, const AreaSummary& area, const ScenarioSummary& s,
                 int run_id) {
  const std::vector<const EconomicScopeSummary*> scopes = ScopesOf(s, run_id);
  if (scopes.empty()) return;
  lines.push_back("");
  AddWrapped(
      lines, "",
      "PRICE SENSITIVITY, " + s.basis.name + ": " + EconomicScopeName(area, *scopes.front()));
  lines.push_back("      FACTOR  FRACTION ECONOMIC  P(AT LEAST ONE ECONOMIC)");
  for (const EconomicScopeSummary* f : scopes) {
    lines.push_back(Right(Significant(f->price_factor, 6), 12) +
                    Right(f->fraction_economic ? Fixed(*f->fraction_economic, 4) : "-", 19) +
                    Right(Fixed(f->p_economic, 4), 26));
  }
  lines.push_back("COMMODITY         FACTOR  ECONOMIC MEAN (T)      SHARE");
  // Position k comes from the first scope and is used in all of them, so the scopes of a run must
  // list the same commodities in the same order.
  for (std::size_t k = 0; k < scopes.front()->commodities.size(); ++k) {
    const std::string name(common::CommodityName(scopes.front()->commodities[k].code));
    for (std::size_t i = 0; i < scopes.size(); ++i) {
      const EconomicCommodity& c = scopes[i]->commodities[k];
      std::string head = i == 0 ? name : "";
      // A name over 12 characters gets its own line. Without this, 12 - head.size() would wrap
      // around as an unsigned value and ask for an enormous string of blanks.
      if (head.size() > 12) {
        lines.push_back(head);
        head.clear();
      }
      lines.push_back(head + std::string(12 - head.size(), ' ') +
                      Right(Significant(scopes[i]->price_factor, 6), 12) +
                      Right(Significant(c.economic.summary.mean, 4), 19) +
                      Right(Share(c.share), 11));
    }
  }
}

}  // namespace

// A negative run_index marks the totals, and is tested first because the index is used on
// area.runs below. The area must be the one summarized together with the scope, or the index
// points at another run.
std::string EconomicScopeName(const AreaSummary& area, const EconomicScopeSummary& scope) {
  if (scope.run_index < 0) return area.combined.empty() ? "AREA TOTALS" : "COMBINED TOTALS";
  const record::Run& run = area.runs[scope.run_index];
  return "RUN " + std::to_string(run.run_id) + ", MODEL " + std::to_string(run.model);
}

std::vector<std::string> EconomicTextReport(const AreaSummary& area,
                                            const std::vector<ScenarioSummary>& econ) {
  std::vector<std::string> lines;
  for (const ScenarioSummary& s : econ) {
    Basis(lines, s);
    for (const EconomicScopeSummary& scope : s.scopes) ScopeSection(lines, area, s, scope);
    // ScopeRunIds includes id 0 when the totals were reported, so they get a sensitivity section
    // as well.
    for (int run_id : ScopeRunIds(s)) Sensitivity(lines, area, s, run_id);
  }
  return lines;
}

}  // namespace report
