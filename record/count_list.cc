/*
 * Turns counts into JSON array text and back; the reader moves one index through the text and
 * hands the list over only once the whole text has matched.
 */
#include "record/count_list.h"

namespace record {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string FormatCountList(const std::vector<int>& counts) {
  std::string text = "[";
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(counts[i]);
  }
  text += ']';
  return text;
}

bool ParseCountList(std::string_view text, std::vector<int>* counts) {
  std::size_t pos = 0;
  auto skip_blanks = [&] {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
  };
  skip_blanks();
  if (pos >= text.size() || text[pos] != '[') return false;
  ++pos;
  std::vector<int> values;
  skip_blanks();
  if (pos < text.size() && text[pos] == ']') {
    ++pos;
  } else {
    for (;;) {
      skip_blanks();
      const std::size_t start = pos;
      long value = 0;
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // Nine digits at most keep the value at 999999999 or less, so neither the sum below nor
        // the cast to int can overflow.
        if (pos - start >= 9) return false;  // more than nine digits
        value = value * 10 + (text[pos] - '0');
        ++pos;
      }
      // JSON allows no leading zero before other digits.
      if (pos == start || (text[start] == '0' && pos - start > 1)) return false;
      values.push_back(static_cast<int>(value));
      skip_blanks();
      // A comma sends the loop back to demand another number, so "[1,]" fails at the ']' because
      // no digit was read there.
      if (pos < text.size() && text[pos] == ',') {
        ++pos;
        continue;
      }
      if (pos < text.size() && text[pos] == ']') {
        ++pos;
        break;
      }
      return false;
    }
  }
  skip_blanks();
  if (pos != text.size()) return false;
  *counts = std::move(values);
  return true;
}

}  // namespace record
