#pragma once
// The JSON of one Summary, shared by the summary report and the economic
// member of it: the member names and number forms in one place, the layout
// (where lines break) the caller's.

#include <optional>
#include <string>

#include "report/statistics.h"

namespace report {

/// `"name": `, the start of a member.
std::string JsonKey(const char* name);

/// A value of a scope's amounts: the 4-byte value as it was stored
/// (`stored`), or a computed double such as a combined sum.
std::string JsonAmount(double v, bool stored);

/// JsonAmount of `v`, or null.
std::string JsonAmountOrNull(const std::optional<double>& v, bool stored);

struct SummaryJsonLayout {
  const char* wrap = ", ";             ///< before p_none and before at_least
  const char* level_indent = nullptr;  ///< each level on a line of its own; null: all on one
  bool mean_interval = false;          ///< name the mean's interval
};

/// The members of `s`, from "n" to the "at_least" list, without braces.
std::string SummaryJsonMembers(const Summary& s, bool stored, const SummaryJsonLayout& layout);

}  // namespace report
