/*
 * Turns a Summary into JSON members on one string, built from small helpers for keys, amounts and
 * nulls. The caller adds the enclosing braces and picks the line breaks through the layout.
 */
#include "report/summary_json.h"

#include "report/level_name.h"
#include "report/number_form.h"
#include "report/text_escape.h"

namespace report {

std::string JsonKey(const char* name) { return std::string("\"") + name + "\": "; }

std::string JsonAmount(double v, bool stored) {
  // A stored 0.1f widened to double would print as 0.10000000149011612; cast back to float, its
  // shortest form is 0.1.
  return stored ? ShortestFloat(static_cast<float>(v)) : ShortestDouble(v);
}

std::string JsonAmountOrNull(const std::optional<double>& v, bool stored) {
  return v ? JsonAmount(*v, stored) : "null";
}

std::string SummaryJsonMembers(const Summary& s, bool stored, const SummaryJsonLayout& layout) {
  std::string out = JsonKey("n") + std::to_string(s.n);
  // The mean and its interval are computed in double, so they keep the double form even when the
  // amounts are stored floats.
  out += ", " + JsonKey("mean") + ShortestDouble(s.mean);
  out += ", " + JsonKey("mean_se") + JsonAmountOrNull(s.mean_se, false);
  out += ", " + JsonKey("mean_low") + JsonAmountOrNull(s.mean_low, false);
  out += ", " + JsonKey("mean_high") + JsonAmountOrNull(s.mean_high, false);
  if (layout.mean_interval) out += ", " + JsonKey("mean_interval") + "\"normal approximation\"";
  out += ", " + JsonKey("sd") + ShortestDouble(s.sd);
  out += layout.wrap + JsonKey("p_none") + ShortestDouble(s.p_none);
  out += ", " + JsonKey("p_none_low") + ShortestDouble(s.p_none_low);
  out += ", " + JsonKey("p_none_high") + ShortestDouble(s.p_none_high);
  out += ", " + JsonKey("p_mean_or_more") + ShortestDouble(s.p_mean_or_more);
  out += layout.wrap + JsonKey("at_least") + "[";
  for (std::size_t i = 0; i < s.at_least.size(); ++i) {
    const LevelAmount& a = s.at_least[i];
    // With an indent each level starts a new line, the first without a comma; without one, levels
    // are parted by ", ".
    if (layout.level_indent != nullptr) {
      out += std::string(i == 0 ? "\n" : ",\n") + layout.level_indent;
    } else if (i > 0) {
      out += ", ";
    }
    // kLevels[i] names the level because at_least is kept in the same order.
    out += "{" + JsonKey("level") + JsonString(LevelName(kLevels[i])) + ", " +
           JsonKey("probability") + ShortestDouble(a.probability) + ", " + JsonKey("amount") +
           JsonAmount(a.amount, stored) + ", " + JsonKey("low") + JsonAmountOrNull(a.low, stored) +
           ", " + JsonKey("high") + JsonAmountOrNull(a.high, stored) + "}";
  }
  return out + "]";
}

}  // namespace report
