/*
 * Walks one text from front to back and hands out its numbers, text fields and whole lines in the
 * order the caller asks for them. A read first checks for the end, then marks where its field
 * begins, takes the characters and consumes one separator, whose line ends move the line count on.
 * The position only moves forward, and a refused number has been consumed too, so the next read
 * starts after it.
 */
#include "common/field_reader.h"

#include "common/number_text.h"

namespace common {
namespace {

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

}  // namespace

// Looks one character past `to` when needed, so the CR of a CR LF is passed over and its LF makes
// the one count.
void FieldReader::CountLines(std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    // CR LF is one line end; a lone CR or LF is one too.
    if (text_[i] == '\n' || (text_[i] == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n'))) {
      ++line_;
      fields_on_line_ = 0;
    }
  }
}

// Must run after leading blanks are skipped but before the separator is consumed: SkipSeparator()
// may move line_ on and reset the field count.
void FieldReader::BeginField() {
  last_line_ = line_;
  last_field_number_ = ++fields_on_line_;
}

// Takes at most one separator. In "1,,2" the second comma therefore stays behind and the next read
// finds an empty field.
void FieldReader::SkipSeparator() {
  if (pos_ >= text_.size()) return;
  const std::size_t start = pos_;
  if (text_[pos_] == ',') {
    ++pos_;
  } else if (text_[pos_] == '\r') {
    ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  } else if (text_[pos_] == '\n') {
    ++pos_;
  }
  CountLines(start, pos_);
}

std::string_view FieldReader::NumericFieldText() {
  while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  BeginField();
  const std::size_t start = pos_;
  while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != ',' &&
         !IsLineEnd(text_[pos_])) {
    ++pos_;
  }
  // A view into the caller's text, not a copy; last_ keeps it too, so that text must outlive the
  // reader's use.
  const std::string_view field = text_.substr(start, pos_ - start);
  while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  // Blanks were skipped first, so "1 ,2" has one separator between its numbers, while in "1 2" the
  // blank alone parts them.
  SkipSeparator();
  last_ = field;
  return field;
}

FieldReader::Status FieldReader::ReadReal(float& value) {
  if (AtEnd()) return Status::kPastEnd;
  const std::string_view field = NumericFieldText();
  value = 0.0f;
  if (field.empty()) return Status::kOk;
  if (!IsNumber(field)) return Status::kNotANumber;
  const RealResult r = NumberToFloat(field);
  // value stays 0 here, as it does for a text that is not a number.
  if (r.overflow) return Status::kOverflow;
  value = r.value;
  return Status::kOk;
}

FieldReader::Status FieldReader::ReadWhole(std::int64_t& value, std::int64_t lo, std::int64_t hi) {
  if (AtEnd()) return Status::kPastEnd;
  const std::string_view field = NumericFieldText();
  value = 0;
  // The 0 of an empty field must itself lie in the range: with lo 1 and hi 9 it is an overflow.
  if (field.empty()) return lo <= 0 && 0 <= hi ? Status::kOk : Status::kOverflow;
  if (!IsNumber(field)) return Status::kNotANumber;
  const auto whole = NumberToWhole(field, lo, hi);
  if (!whole) return Status::kOverflow;
  value = *whole;
  return Status::kOk;
}

std::string FieldReader::NotANumberLine(std::string_view file) const {
  return std::string(file) + ": LINE " + std::to_string(last_line_) + ", FIELD " +
         std::to_string(last_field_number_) + " IS NOT A NUMBER: \"" + std::string(last_) + "\"";
}

FieldReader::Status FieldReader::ReadText(std::string& value) {
  if (AtEnd()) return Status::kPastEnd;
  while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  BeginField();
  if (pos_ < text_.size() && text_[pos_] == '"') {
    const std::size_t start = ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"') ++pos_;
    value.assign(text_.substr(start, pos_ - start));
    // Line ends inside the quotes are counted here because SkipSeparator() counts only those it
    // consumes itself.
    CountLines(start, pos_);
    if (pos_ < text_.size()) ++pos_;  // closing quote
    // Whatever stands between the closing quote and the separator is dropped.
    while (pos_ < text_.size() && text_[pos_] != ',' && !IsLineEnd(text_[pos_])) ++pos_;
  } else {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ',' && !IsLineEnd(text_[pos_])) ++pos_;
    std::string_view field = text_.substr(start, pos_ - start);
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    value.assign(field);
  }
  SkipSeparator();
  return Status::kOk;
}

// Keeps blanks at both ends, unlike ReadText(); an empty line gives an empty value and kOk.
FieldReader::Status FieldReader::ReadLine(std::string& value) {
  if (AtEnd()) return Status::kPastEnd;
  BeginField();
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !IsLineEnd(text_[pos_])) ++pos_;
  value.assign(text_.substr(start, pos_ - start));
  const std::size_t end = pos_;
  if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  CountLines(end, pos_);
  return Status::kOk;
}

}  // namespace common
