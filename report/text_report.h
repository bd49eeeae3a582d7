#pragma once
// The standard-output report of an area, in 80 columns: the header texts,
// the runs (model, title, quantiles, zero-deposit probability, seed state,
// added or not), then per scope the summary table:
//
//   COMMODITY         0.95      0.90      0.50      0.10      0.05      MEAN P(NONE)
//   COPPER       1.235e+06 ...                                                 0.2500
//     95 % FROM          - ...                                    (mean_low)
//     95 % TO    ...                                              (mean_high)
//
// Amounts and means with four significant digits, "-" for an interval end
// that does not exist. A name longer than its column stands on a line of its
// own. Texts longer than a line are wrapped.

#include <string>
#include <vector>

#include "report/area_summary.h"

namespace report {

/// The report's lines, without line ends; none longer than 80 characters.
std::vector<std::string> TextReport(const AreaSummary& area);

/// One commodity's (or other amount's) row of a summary table: `before`, a
/// line of its own above the row when not empty, then `name` and the
/// summary's five levels, mean and P(none) over its three lines.
struct TableRow {
  std::string before;
  std::string name;
  const Summary* summary = nullptr;
};

/// The table of `rows` under its two heading lines, `key` the first
/// column's title ("COMMODITY"), as the scope tables are laid out.
void AmountTable(std::vector<std::string>& lines, const std::string& key,
                 const std::vector<TableRow>& rows);

/// `prefix` + `text` in lines of at most `width` characters, broken at blanks
/// where possible, continuation lines indented by the prefix's length; the
/// text's control characters escaped (common/control_escape.h). Linear in
/// the text's length.
std::vector<std::string> Wrap(const std::string& prefix, const std::string& text,
                              std::size_t width = 80);

}  // namespace report
