/*
 * Builds the plain-text report as a list of lines. TextReport appends the header, the warnings, a
 * block per run, then a table for the totals and one for each run's scope. Free text goes through
 * AddWrapped to Wrap, which escapes and breaks it; tables go through ScopeTable to AmountTable,
 * which has NumberColumns settle each column's form and width before any row is laid out.
 * Everything is appended to one shared vector, so the order of calls is the order on the page.
 */
#include "report/text_report.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "common/control_escape.h"
#include "common/tables.h"
#include "report/number_form.h"
#include "report/text_escape.h"

namespace report {
namespace {

// Name, six number columns and P(NONE) add up to 12 + 6 * 10 + 8 = 80, so widening one of them
// breaks the line limit.
constexpr std::size_t kName = 12, kNumber = 10, kProbability = 8;

// Characters of UTF-8 text: the bytes that do not continue a sequence.
std::size_t Width(const std::string& s) {
  std::size_t w = 0;
  for (char c : s) w += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return w;
}

// Pads by bytes, which suits the ASCII numbers and titles given to it. A text that is already too
// long comes back uncut and pushes the rest of the row to the right.
std::string Right(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// The result can be in exponent form; NumberColumns looks for its 'e'.
std::string Amount(double v) { return Significant(v, 4); }

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void AddWrapped(std::vector<std::string>& lines, const std::string& prefix,
                const std::string& text) {
  for (std::string& l : Wrap(prefix, text)) lines.push_back(std::move(l));
}

// The six number columns of a scope's table (the five levels and the mean)
// over the three lines of every commodity: a column takes the exponent form
// for all its values when one of them needs it, with three decimals, or two
// when a negative value would fill the column, so that the table keeps to 80
// columns; a column is as wide as its widest value plus a blank, so that no
// value runs into the one before.
struct NumberColumn {
  bool exponent = false;
  // Used only in exponent form; Text ignores it otherwise.
  int decimals = 3;
  std::size_t width = kNumber;
  std::string Text(const std::optional<double>& v) const {
    if (!v) return "-";
    return exponent ? Scientific(*v, decimals) : Amount(*v);
  }
};

// Three passes whose order matters: Text depends on the exponent flag and the decimals, so both
// must be final before widths are measured. For example, -1.235e+06 takes ten characters, so its
// column drops to two decimals and nine characters, and with the blank it still fits in ten.
std::vector<NumberColumn> NumberColumns(const std::vector<TableRow>& rows) {
  constexpr std::size_t kColumns = kLevels.size() + 1;
  std::vector<NumberColumn> columns(kColumns);
  // Visits every value with its column index; the index after the last level is the mean's column.
  const auto each = [&](const std::function<void(std::size_t, const std::optional<double>&)>& f) {
    for (const TableRow& row : rows) {
      const Summary& s = *row.summary;
      for (std::size_t i = 0; i < kLevels.size(); ++i) {
        f(i, s.at_least[i].amount);
        f(i, s.at_least[i].low);
        f(i, s.at_least[i].high);
      }
      f(kLevels.size(), s.mean);
      f(kLevels.size(), s.mean_low);
      f(kLevels.size(), s.mean_high);
    }
  };
  each([&](std::size_t i, const std::optional<double>& v) {
    if (v && Amount(*v).find('e') != std::string::npos) columns[i].exponent = true;
  });
  each([&](std::size_t i, const std::optional<double>& v) {
    if (columns[i].Text(v).size() >= kNumber) columns[i].decimals = 2;
  });
  each([&](std::size_t i, const std::optional<double>& v) {
    columns[i].width = std::max(columns[i].width, columns[i].Text(v).size() + 1);
  });
  return columns;
}

void ScopeTable(std::vector<std::string>& lines, const std::string& heading, const Scope& scope) {
  lines.push_back("");
  lines.push_back(heading + " (METRIC TONS)");
  if (scope.commodities.empty()) {
    lines.push_back("NO COMMODITY HAS AN AMOUNT");
    return;
  }
  std::vector<TableRow> rows;
  // By reference, since each row keeps a pointer to the summary inside the scope; a copy here
  // would leave that pointer dangling.
  for (const CommoditySeries& c : scope.commodities) {
    rows.push_back({"", std::string(common::CommodityName(c.code)), &c.summary});
  }
  AmountTable(lines, "COMMODITY", rows);
}

}  // namespace

void AmountTable(std::vector<std::string>& lines, const std::string& key,
                 const std::vector<TableRow>& rows) {
  const std::vector<NumberColumn> columns = NumberColumns(rows);
  lines.push_back("                 AMOUNT REACHED OR EXCEEDED WITH PROBABILITY");
  std::string head = key + std::string(kName - std::min(kName, key.size()), ' ');
  // One title per column, in the order of kLevels with the mean last. The loop below runs over the
  // columns, so a change to kLevels needs a matching change here.
  const char* titles[] = {"0.95", "0.90", "0.50", "0.10", "0.05", "MEAN"};
  for (std::size_t i = 0; i < columns.size(); ++i) head += Right(titles[i], columns[i].width);
  lines.push_back(head + Right("P(NONE)", kProbability));
  for (const TableRow& r : rows) {
    const Summary& s = *r.summary;
    if (!r.before.empty()) lines.push_back(r.before);
    const std::string& name = r.name;
    std::string row;
    // A name of exactly 12 bytes stays on the row: number columns keep a leading blank, so the two
    // don't touch.
    if (name.size() > kName) {
      lines.push_back(name);
      row = std::string(kName, ' ');
    } else {
      row = name + std::string(kName - name.size(), ' ');
    }
    // Both labels are 12 characters, the same as kName, so the interval ends line up under the
    // amounts.
    std::string low = "  95 % FROM ", high = "  95 % TO   ";
    for (std::size_t i = 0; i < s.at_least.size(); ++i) {
      const LevelAmount& a = s.at_least[i];
      const NumberColumn& col = columns[i];
      row += Right(col.Text(a.amount), col.width);
      low += Right(col.Text(a.low), col.width);
      high += Right(col.Text(a.high), col.width);
    }
    const NumberColumn& mean = columns.back();
    row += Right(mean.Text(s.mean), mean.width) + Right(Fixed(s.p_none, 4), kProbability);
    low += Right(mean.Text(s.mean_low), mean.width) + Right(Fixed(s.p_none_low, 4), kProbability);
    high +=
        Right(mean.Text(s.mean_high), mean.width) + Right(Fixed(s.p_none_high, 4), kProbability);
    lines.push_back(row);
    lines.push_back(low);
    lines.push_back(high);
  }
}

// Each pass cuts one line's piece from `rest` at `pos`. With the prefix "AB ", a width of 10 and
// the text "ONE TWO THREE", the room is 7, the cut falls on the blank after TWO, and the lines are
// "AB ONE TWO" and "   THREE".
std::vector<std::string> Wrap(const std::string& prefix, const std::string& text,
                              std::size_t width) {
  std::vector<std::string> lines;
  const std::string indent(Width(prefix), ' ');
  std::string line = prefix;
  // Control characters shown escaped: a record's text never drives the
  // terminal. The text is walked once, each line's piece looked at once.
  const std::string rest = common::EscapeControls(ValidUtf8(text));
  std::size_t pos = 0;
  std::size_t rest_width = Width(rest);
  const auto continues = [&](std::size_t i) {
    return (static_cast<unsigned char>(rest[i]) & 0xC0) == 0x80;
  };
  // The second condition keeps the room at two characters or more, so every pass moves forward and
  // the loop ends. A prefix too wide for that leaves the text unbroken on one line.
  while (Width(line) + rest_width > width && indent.size() + 1 < width) {
    const std::size_t room = width - Width(line);
    // The byte offset of the room-th character, never inside a sequence.
    std::size_t cut = pos;
    for (std::size_t chars = 0; cut < rest.size() && chars < room; ++chars) {
      ++cut;
      while (cut < rest.size() && continues(cut)) ++cut;
    }
    // The last blank at or before the cut, not the piece's first character.
    std::size_t blank = std::min(cut, rest.size() - 1);
    while (blank > pos && rest[blank] != ' ') --blank;
    // Without a usable blank the word is split at the cut and nothing is dropped; with one, the
    // blank itself is skipped.
    std::size_t next = cut;
    if (blank > pos) {
      next = blank + 1;
      cut = blank;
    }
    lines.push_back(TrimRight(line + rest.substr(pos, cut - pos)));
    // Subtracts only the characters just consumed, the skipped blank included; recounting the
    // whole rest for each line would make the work quadratic.
    for (std::size_t i = pos; i < next; ++i) rest_width -= !continues(i);
    pos = next;
    line = indent;
  }
  // Runs for short or empty text too, so the result has at least one line.
  lines.push_back(TrimRight(line + rest.substr(pos)));
  return lines;
}

std::vector<std::string> TextReport(const AreaSummary& area) {
  std::vector<std::string> lines;
  const std::string iterations = std::to_string(area.area.iterations) + " ITERATIONS";
  // An empty `combined` means a single area, which alone shows requester, area name and request
  // date; otherwise the names of the summed areas are listed.
  if (area.combined.empty()) {
    AddWrapped(lines, "ASSESSMENT AREA ", area.area.short_name + ", " + iterations);
    AddWrapped(lines, "REQUESTED BY: ", area.area.requester);
    AddWrapped(lines, "ASSESSMENT AREA: ", area.area.area_name);
    AddWrapped(lines, "REQUEST DATE: ", area.area.request_date);
  } else {
    std::string names;
    for (const std::string& a : area.combined) names += (names.empty() ? "" : ", ") + a;
    if (area.region_areas > 0) {
      AddWrapped(lines, "REGION ",
                 area.area.short_name + ", " + iterations + ", A REGION OF " +
                     std::to_string(area.region_areas) + " AREAS");
      AddWrapped(lines, "SUM OF THE TOTALS OF ", names);
    } else {
      AddWrapped(lines, "COMBINED AREA ", area.area.short_name + ", " + iterations);
      AddWrapped(lines, "SUM OF THE AREA TOTALS OF ", names);
    }
  }
  for (const std::string& w : area.warnings) AddWrapped(lines, "WARNING: ", w);
  if (area.area.iterations < kMeanIntervalWarningBelow) {
    AddWrapped(lines, "WARNING: ",
               "WITH FEWER THAN " + std::to_string(kMeanIntervalWarningBelow) +
                   " ITERATIONS THE 95 % INTERVAL OF THE MEAN (A NORMAL APPROXIMATION) MAY "
                   "COVER MUCH LESS THAN 95 %");
  }

  for (const record::Run& run : area.runs) {
    lines.push_back("");
    lines.push_back("RUN " + std::to_string(run.run_id) + "   MODEL " + std::to_string(run.model) +
                    "   " + (run.added_at ? "ADDED TO THE TOTALS" : "NOT ADDED TO THE TOTALS"));
    if (!run.model_title.empty()) AddWrapped(lines, "  ", run.model_title);
    std::string quantiles;
    for (int q : run.quantiles) quantiles += (quantiles.empty() ? "" : ", ") + std::to_string(q);
    // P0 is dereferenced only when set; an unset one prints as DEFAULT.
    AddWrapped(lines, "  QUANTILES ",
               quantiles + "   P0 " + (run.p0 ? ShortestFloat(*run.p0) : "DEFAULT") +
                   "   SEED STATE " + std::to_string(run.seed_state));
  }

  ScopeTable(lines, area.combined.empty() ? "AREA TOTALS" : "COMBINED TOTALS", area.totals());
  // Starts at 1, as the totals table is already out. From there on each scope's `run` must be a
  // valid index into area.runs, which supplies the heading.
  for (std::size_t i = 1; i < area.scopes.size(); ++i) {
    const record::Run& run = area.runs[area.scopes[i].run];
    ScopeTable(lines, "RUN " + std::to_string(run.run_id) + ", MODEL " + std::to_string(run.model),
               area.scopes[i]);
  }
  return lines;
}

}  // namespace report
