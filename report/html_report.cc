/*
 * Builds the page as one string, appended in reading order: head, facts, contents, runs, summary
 * tables, extra sections, charts. HtmlReport drives the helpers, which return finished fragments
 * and keep no state. A scope names its run by index into the area's runs, with a negative index
 * for the totals, so scopes and runs must stay in step. The cell and fact helpers insert their
 * text as it is; escaping is done by the caller, through E, where a text from the record enters.
 * The contents are written before their targets, so both must follow the same conditions.
 */
#include "report/html_report.h"

#include "common/tables.h"
#include "report/level_name.h"
#include "report/number_form.h"
#include "report/text_escape.h"

namespace report {
namespace {

// Order matters here: the print block comes last because its rules win over screen rules of equal
// weight only by standing later, as for the sticky commodity column turned static. That column
// needs an opaque background, or the cells scrolling under it would show through, and its header
// cell gets its grey back by a more specific selector.
constexpr const char* kStyle = R"(
body { font-family: "DejaVu Sans", Arial, Helvetica, sans-serif; font-size: 14px; color: #111;
       margin: 0 auto; padding: 12px 24px 40px; max-width: 1180px; line-height: 1.35; }
h1 { font-size: 24px; margin: 8px 0 12px; }
h2 { font-size: 19px; margin: 28px 0 8px; border-bottom: 1px solid #999; padding-bottom: 3px; }
h3 { font-size: 16px; margin: 18px 0 6px; }
table { border-collapse: collapse; margin: 6px 0 12px; }
th, td { border: 1px solid #bbb; padding: 3px 7px; vertical-align: top; }
th { background: #eef0f3; text-align: left; font-weight: bold; }
td.num { text-align: right; white-space: nowrap; font-variant-numeric: tabular-nums; }
td.num span.ci { display: block; color: #555; font-size: 12px; white-space: normal; }
div.scroll { overflow-x: auto; max-width: 100%; }
div.scroll > table { margin: 0; }
div.scroll { margin: 6px 0 12px; }
table.summary { width: 100%; font-size: 13px; }
table.summary .key { position: sticky; left: 0; z-index: 1; background: #fff; }
/* Separate borders, each cell drawing its top and left ones (later cells
   paint over earlier ones): a sticky cell of a collapsed table loses them. */
table.summary { border-collapse: separate; border-spacing: 0;
                border-bottom: 1px solid #bbb; border-right: 1px solid #bbb; }
table.summary th, table.summary td { border: 0; border-left: 1px solid #bbb;
                                     border-top: 1px solid #bbb; }
table.summary th.key { background: #eef0f3; }
ul.legend { list-style: none; margin: 6px 0 0; padding: 0; max-width: 760px; font-size: 13px; }
ul.legend li { margin: 3px 0; padding-left: 44px; text-indent: -44px; }
ul.legend svg.swatch { vertical-align: middle; margin-right: 6px; }
table.summary th, table.summary td { padding: 3px 5px; }
table.facts th { width: 190px; }
code.hash { font-size: 12px; word-break: break-all; }
nav ul { columns: 3; margin: 4px 0; }
figure { margin: 14px 0 22px; }
svg.chart { width: 100%; max-width: 760px; height: auto; display: block; }
p.note { color: #333; max-width: 900px; }
.warning { color: #a00000; font-weight: bold; }
@page { size: A4; margin: 12mm; }
@media print {
  body { font-size: 9pt; max-width: none; padding: 0; }
  nav { display: none; }
  h2 { break-after: avoid; }
  figure, tr { break-inside: avoid; }
  thead { display: table-header-group; }
  div.scroll { overflow: visible; }
  table.summary .key { position: static; }
  td.num span.ci { font-size: 7.5pt; }
  ul.legend { font-size: 8pt; }
  th, td { padding: 2px 4px; }
}
)";

std::string Tons(double v) { return Readable(v, kDigitGroup); }
// Escapes markup characters, so that a requester "A <B> & C" shows as typed. Apply it once, at the
// point of use: a second pass would escape the ampersands written by the first.
std::string E(const std::string& s) { return XmlText(s); }

std::string Cell(const std::string& text) { return "<td>" + text + "</td>"; }
// The interval goes in a span that the style sheet sets as a block, so it stands on its own line
// under the main number; an empty one leaves the span out.
std::string NumCell(const std::string& main, const std::string& interval = "") {
  return "<td class=\"num\">" + main +
         (interval.empty() ? "" : "<span class=\"ci\">" + interval + "</span>") + "</td>";
}

// An interval breaks, if at all, only after "to": a short one ("0 to 0")
// never wraps in a narrow column, a long one takes two lines at most.
std::string Interval(const std::optional<double>& low, const std::optional<double>& high) {
  // Counts UTF-8 bytes, not characters: the dash for a missing end and the digit separator take 3
  // each. Ends 0.04 and 3.96 make 8 bytes and stay on one line, while 2 260 000 000 alone makes 19
  // and lets the line break.
  constexpr std::size_t kShort = 12;  // bytes of both ends that always share a line
  const std::string lo = low ? Tons(*low) : std::string("\u2013");
  const std::string hi = high ? Tons(*high) : std::string("\u2013");
  return lo + "\u00A0to" + (lo.size() + hi.size() <= kShort ? "\u00A0" : " ") + hi;
}

std::string Fact(const std::string& name, const std::string& value) {
  return "<tr><th>" + name + "</th><td>" + value + "</td></tr>\n";
}

std::string ScopeTitle(const AreaSummary& area, const Scope& scope) {
  if (scope.run < 0) return area.combined.empty() ? "Area totals" : "Combined totals";
  const record::Run& run = area.runs[scope.run];
  return E(RunLabel(run)) + (run.added_at ? " (added to the totals)" : " (not added)");
}

std::string SummaryTable(const AreaSummary& area, const Scope& scope) {
  std::string out = "<h3>" + ScopeTitle(area, scope) + "</h3>\n";
  if (scope.commodities.empty()) return out + "<p>No commodity has an amount.</p>\n";
  // The header repeats on every printed page; on a narrow screen the table
  // scrolls in its box with the commodity column kept in view.
  out +=
      "<div class=\"scroll\"><table class=\"summary\">\n<thead>\n<tr><th class=\"key\" "
      "rowspan=\"2\">Commodity</th><th rowspan=\"2\">Mean, t"
      "<br>(95 % interval)</th><th rowspan=\"2\">Standard deviation, t</th>"
      "<th rowspan=\"2\">P(none)<br>(95 % interval)</th><th rowspan=\"2\">P(at least the mean)</th>"
      "<th colspan=\"5\">Amount reached or exceeded with probability, t (95 % interval)</th></tr>\n"
      "<tr>";
  // The first header row spans a fixed 5 columns, so kLevels must give five cells here and each
  // summary five amounts below, in the same order, or figures would stand under the wrong
  // probability.
  for (int level : kLevels) {
    // Levels are whole percentages: 5 becomes 0.05 in the heading and at_least_05 in the tooltip.
    out += "<th title=\"" + LevelName(level) + "\">at least<br>" +
           ShortestDouble(static_cast<double>(level) / 100.0) + "</th>";
  }
  out += "</tr>\n</thead>\n<tbody>\n";
  for (const CommoditySeries& c : scope.commodities) {
    const Summary& s = c.summary;
    // Without a standard error, as with a single iteration, the mean stands alone. An amount's
    // interval is shown even when both ends are missing, as a dash on either side.
    out += "<tr><td class=\"key\">" + E(std::string(common::CommodityName(c.code))) + "</td>" +
           NumCell(Tons(s.mean), s.mean_se ? Interval(s.mean_low, s.mean_high) : "") +
           NumCell(Tons(s.sd)) +
           NumCell(Fixed(s.p_none, 4), Fixed(s.p_none_low, 4) + " to " + Fixed(s.p_none_high, 4)) +
           NumCell(Fixed(s.p_mean_or_more, 4));
    for (const LevelAmount& a : s.at_least) out += NumCell(Tons(a.amount), Interval(a.low, a.high));
    out += "</tr>\n";
  }
  return out + "</tbody>\n</table></div>\n";
}

// Goes over the runs twice: first for one wide table that sets them side by side, then for a small
// table each with the files, their long hashes and the times.
std::string RunsSection(const AreaSummary& area) {
  std::string out = "<section id=\"runs\">\n<h2>Model runs</h2>\n";
  // The section keeps its id even with no runs, because the contents link to it for an area that
  // is not combined.
  if (area.runs.empty()) return out + "<p>No model has been run for this area.</p>\n</section>\n";
  out +=
      "<div class=\"scroll\"><table>\n<thead>\n<tr><th>Run</th><th>Model</th><th>Title</th>"
      "<th>Quantiles</th><th>P0</th><th>Seed state</th><th>End state</th><th>Draws</th>"
      "<th>Deposits</th><th>Added</th></tr>\n</thead>\n<tbody>\n";
  for (const record::Run& r : area.runs) {
    std::string quantiles;
    for (int q : r.quantiles) quantiles += (quantiles.empty() ? "" : ", ") + std::to_string(q);
    out += "<tr>" + NumCell(std::to_string(r.run_id)) + NumCell(std::to_string(r.model)) +
           Cell(E(r.model_title)) + Cell(quantiles) +
           Cell(r.p0 ? ShortestFloat(*r.p0) : "default") + NumCell(std::to_string(r.seed_state)) +
           NumCell(std::to_string(r.end_state)) + NumCell(std::to_string(r.draws)) +
           NumCell(Readable(r.total_deposits, kDigitGroup)) +
           Cell(r.added_at ? E(*r.added_at) : "not added") + "</tr>\n";
  }
  out += "</tbody>\n</table></div>\n";
  for (const record::Run& r : area.runs) {
    out += "<h3>" + E(RunLabel(r)) + "</h3>\n<table class=\"facts\">\n";
    out += Fact("Model definition file",
                "<code class=\"hash\">SHA-256 " + E(r.definition_sha256) + "</code>");
    out += Fact("Parameter file", E(r.parameter_file) + "<br><code class=\"hash\">SHA-256 " +
                                      E(r.parameter_sha256) + "</code>");
    out += Fact("Normal table", "<code class=\"hash\">SHA-256 " + E(r.tntable_sha256) + "</code>");
    out += Fact("Started, finished", E(r.started_at) + ", " + E(r.finished_at));
    out += Fact("Printout", E(r.printout));
    out += "</table>\n";
  }
  return out + "</section>\n";
}

}  // namespace

std::string HtmlReport(const AreaSummary& area, const std::vector<RenderedChart>& charts,
                       const std::vector<PageSection>& sections) {
  const bool combined = !area.combined.empty();
  std::string out;
  // Only a reservation: the charts and sections are counted at their real size, and the constants
  // stand for the markup around them. Too low a guess costs a reallocation, not a wrong page.
  std::size_t size = 16384;
  for (const RenderedChart& c : charts) size += c.svg.size() + c.legend.size() + 200;
  for (const PageSection& p : sections) size += p.html.size() + 100;
  out.reserve(size);
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<title>Keston assessment report: " + E(area.area.short_name) + "</title>\n";
  out += "<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
  // The region is tested first because a region can be a combined area too, and would otherwise
  // get the general combined heading.
  const char* heading = area.region_areas > 0 ? "Region "
                        : combined            ? "Combined assessment areas "
                                              : "Assessment area ";
  out +=
      std::string("<h1>") + heading + E(area.area.short_name) + "</h1>\n<table class=\"facts\">\n";
  if (combined) {
    std::string names;
    for (const std::string& a : area.combined) names += (names.empty() ? "" : ", ") + E(a);
    out += Fact("Sum of the totals of", names);
    if (area.region_areas > 0) {
      out += Fact("A region of", std::to_string(area.region_areas) + " areas");
    }
  } else {
    out += Fact("Requested by", E(area.area.requester));
    out += Fact("Assessment area", E(area.area.area_name));
    if (!area.area.tract_id.empty()) out += Fact("Tract id", E(area.area.tract_id));
    out += Fact("Request date", E(area.area.request_date));
  }
  out += Fact("Iterations", std::to_string(area.area.iterations));
  if (!combined) {
    out += Fact("Area started", E(area.area.created_at));
    out += Fact("Program", E(area.area.program_version));
  }
  out += "</table>\n";
  for (const std::string& w : area.warnings) out += "<p class=\"warning\">" + E(w) + "</p>\n";

  out += "<nav>\n<h2>Contents</h2>\n<ul>\n";
  // Must hold the same condition as the call of RunsSection below, or the link would lead nowhere.
  if (!combined) out += "<li><a href=\"#runs\">Model runs</a></li>\n";
  out += "<li><a href=\"#summary\">Summary tables</a></li>\n";
  for (const PageSection& p : sections) {
    // Ids go into the link unescaped, so they must be fit for an attribute and unique on the page.
    out += "<li><a href=\"#" + p.id + "\">" + E(p.heading) + "</a></li>\n";
  }
  for (const RenderedChart& c : charts) {
    out += "<li><a href=\"#" + c.id + "\">" + E(c.heading) + "</a></li>\n";
  }
  out += "</ul>\n</nav>\n";

  if (!combined) out += RunsSection(area);

  out += "<section id=\"summary\">\n<h2>Summary tables</h2>\n";
  out += "<p class=\"note\">Amounts in metric tons over " + std::to_string(area.area.iterations) +
         " iterations. The amount at probability q is reached or exceeded in at least q&#8239;n "
         "iterations. P(none) is the probability that the commodity's amount is 0. The 95 % "
         "intervals are for the value that unlimited iterations would give: they show the Monte "
         "Carlo error of this iteration count only, not the uncertainty of the model's inputs. "
         "Of an amount, distribution-free from the order statistics (&ndash; where the "
         "iterations are too few for that end; a lone end is a one-sided bound); of P(none), "
         "the Wilson score interval; of the mean, the normal approximation mean &plusmn; 1.96 "
         "standard errors. P(at least the mean) has none, since its threshold is itself "
         "estimated.</p>\n";
  // Strictly below the limit: with a limit of 1000, 999 iterations bring the warning and 1000 do
  // not. It stands once, before the tables, as it holds for each of them.
  if (area.area.iterations < kMeanIntervalWarningBelow) {
    out += "<p class=\"warning\">With fewer than " + std::to_string(kMeanIntervalWarningBelow) +
           " iterations the mean's interval may cover much less than 95 %, most of all for "
           "commodities that are often 0.</p>\n";
  }
  for (const Scope& scope : area.scopes) out += SummaryTable(area, scope);
  out += "</section>\n";
  // Inserted as it stands, so html must be complete markup and must itself carry the id that the
  // contents link to; a chart, in contrast, gets its id from the figure written below.
  for (const PageSection& p : sections) out += p.html;

  out += "<section id=\"charts\">\n<h2>Charts</h2>\n";
  for (const RenderedChart& c : charts) {
    out += "<figure id=\"" + c.id + "\">\n" + c.svg + c.legend + "</figure>\n";
  }
  out += "</section>\n</body>\n</html>\n";
  return out;
}

}  // namespace report
