/*
 * Turns typed answer lines into numbers or text and asks again until a line is accepted. The
 * parsers need no console and only report a status; the prompt loops join Ask, a parser and
 * Reject. The integer prompts share one loop that works in 64 bits with the limits of the target
 * type, so the later narrowing keeps the value. End of input leaves a loop through the ProgramEnd
 * exception.
 */
#include "common/prompt.h"

#include <limits>

#include "common/failure.h"
#include "common/number_text.h"

namespace common {
namespace {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// One item of a number answer: leading blanks and tabs, the number, then only
// blanks. An empty item is 0.
ParseStatus ParseWholeItem(std::string_view item, std::int64_t lo, std::int64_t hi,
                           std::int64_t& value) {
  std::size_t i = 0;
  while (i < item.size() && IsBlankOrTab(item[i])) ++i;
  // A blank item skips the range check; the ranges passed by the prompts below all contain 0.
  if (i == item.size()) {
    value = 0;
    return ParseStatus::kOk;
  }
  const std::string_view rest = item.substr(i);
  const std::size_t len = NumberPrefixLength(rest);
  if (len == 0) return ParseStatus::kRedo;
  // Checked before the range, so "40000X" asks for a redo and does not report an overflow. A tab
  // after the number is refused too.
  if (rest.substr(len).find_first_not_of(' ') != std::string_view::npos) {
    return ParseStatus::kRedo;
  }
  const std::optional<std::int64_t> whole = NumberToWhole(rest.substr(0, len), lo, hi);
  if (!whole) return ParseStatus::kOverflow;
  value = *whole;
  return ParseStatus::kOk;
}

// The length is that of the raw line, so leading and trailing blanks count towards the limit.
bool Unreadable(std::string_view line) {
  return line.size() > kLongestAnswer || line.find('\0') != std::string_view::npos;
}

// Ask has normally ended the answer's line already, so the first line end here leaves an empty
// line. In the stay-on-line form it ends the answer's line itself.
void Reject(Console& con, ParseStatus status) {
  if (status == ParseStatus::kOverflow) {
    con.NewLine();
    con.Write("Overflow");
  }
  con.NewLine();
  con.Write("Redo from start");
  con.NewLine();
}

// Shows the prompt and reads one answer line (the program ends at end of input).
std::string Ask(Console& con, std::string_view text, PromptForm form) {
  con.Write(text);
  if (form.question_mark) con.Write("? ");
  std::optional<std::string> line = con.ReadLine();
  // Thrown before the line end is written, so the cursor stays behind the prompt.
  if (!line) throw ProgramEnd(1, kEndOfInput);
  if (!form.stay_on_line) con.NewLine();
  return std::move(*line);
}

// The vector is reused between attempts; ParseWholeItems clears it, so numbers before a bad item
// do not carry over. On return it holds exactly `count` values, which is why the single-number
// prompts can take element 0.
std::vector<std::int64_t> PromptWhole(Console& con, std::string_view text, int count,
                                      std::int64_t lo, std::int64_t hi, PromptForm form) {
  std::vector<std::int64_t> values;
  for (;;) {
    const std::string line = Ask(con, text, form);
    const ParseStatus status = ParseWholeItems(line, count, lo, hi, values);
    if (status == ParseStatus::kOk) return values;
    Reject(con, status);
  }
}

}  // namespace

// The first bad item decides the status, even when the item count is wrong as well: "40000" with
// three items expected is an overflow. After a failure `values` may hold the items before the bad
// one, so use it only on kOk.
ParseStatus ParseWholeItems(std::string_view line, int count, std::int64_t lo, std::int64_t hi,
                            std::vector<std::int64_t>& values) {
  values.clear();
  if (Unreadable(line)) return ParseStatus::kRedo;
  std::size_t start = 0;
  for (int k = 0; k < count; ++k) {
    if (start > line.size()) return ParseStatus::kRedo;  // fewer items than expected
    const std::size_t comma = line.find(',', start);
    const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
    std::int64_t value = 0;
    const ParseStatus status = ParseWholeItem(line.substr(start, end - start), lo, hi, value);
    if (status != ParseStatus::kOk) return status;
    values.push_back(value);
    // One past the size means that no item is left, while the size itself means an empty item
    // after a final comma. For "7," start becomes 2, equal to the size, and the line is refused;
    // for "7" it becomes 2 with size 1 and passes.
    start = comma == std::string_view::npos ? line.size() + 1 : comma + 1;
  }
  // A comma after the last expected item.
  if (start <= line.size()) return ParseStatus::kRedo;
  return ParseStatus::kOk;
}

ParseStatus ParseTextItem(std::string_view line, std::string& value) {
  value.clear();
  if (Unreadable(line)) return ParseStatus::kRedo;
  std::size_t i = 0;
  while (i < line.size() && IsBlankOrTab(line[i])) ++i;
  // A quote counts only as the first character after the blanks; elsewhere it is ordinary text.
  if (i < line.size() && line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos) {  // an unclosed quote runs to the end
      // Commas and trailing blanks are kept here, unlike in unquoted text.
      value = std::string(line.substr(i + 1));
      return ParseStatus::kOk;
    }
    // After the closing quote only blanks may stand.
    if (line.substr(close + 1).find_first_not_of(' ') != std::string_view::npos) {
      return ParseStatus::kRedo;
    }
    value = std::string(line.substr(i + 1, close - i - 1));
    return ParseStatus::kOk;
  }
  if (line.find(',', i) != std::string_view::npos) return ParseStatus::kRedo;
  std::string_view text = line.substr(i);
  // Leading blanks are gone by now, so npos means an empty text. Trailing tabs are kept.
  const std::size_t last = text.find_last_not_of(' ');
  text = last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
  value = std::string(text);
  return ParseStatus::kOk;
}

std::int16_t PromptInt16(Console& con, std::string_view text, PromptForm form) {
  return static_cast<std::int16_t>(PromptWhole(con, text, 1,
                                               std::numeric_limits<std::int16_t>::min(),
                                               std::numeric_limits<std::int16_t>::max(), form)[0]);
}

std::int32_t PromptInt32(Console& con, std::string_view text, PromptForm form) {
  return static_cast<std::int32_t>(PromptWhole(con, text, 1,
                                               std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max(), form)[0]);
}

std::vector<std::int16_t> PromptInt16List(Console& con, std::string_view text, int count,
                                          PromptForm form) {
  const std::vector<std::int64_t> wide =
      PromptWhole(con, text, count, std::numeric_limits<std::int16_t>::min(),
                  std::numeric_limits<std::int16_t>::max(), form);
  std::vector<std::int16_t> values;
  values.reserve(wide.size());
  // Each value was checked against the 16-bit limits, so the cast does not change it.
  for (std::int64_t v : wide) values.push_back(static_cast<std::int16_t>(v));
  return values;
}

std::string PromptText(Console& con, std::string_view text, PromptForm form) {
  std::string value;
  for (;;) {
    const std::string line = Ask(con, text, form);
    const ParseStatus status = ParseTextItem(line, value);
    if (status == ParseStatus::kOk) return value;
    Reject(con, status);
  }
}

void WaitKeyOrEnd(Console& con) {
  if (!con.WaitKey()) throw ProgramEnd(1, kEndOfInput);
}

}  // namespace common
