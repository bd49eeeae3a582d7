#include "common/field_reader.h"

#include "common/number_text.h"

namespace common {
namespace {

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

}  // namespace

void FieldReader::SkipSeparator() {
  if (pos_ >= text_.size()) return;
  if (text_[pos_] == ',') {
    ++pos_;
  } else if (text_[pos_] == '\r') {
    ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  } else if (text_[pos_] == '\n') {
    ++pos_;
  }
}

std::string_view FieldReader::NumericFieldText() {
  while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  const std::size_t start = pos_;
  while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != ',' &&
         !IsLineEnd(text_[pos_])) {
    ++pos_;
  }
  const std::string_view field = text_.substr(start, pos_ - start);
  while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  SkipSeparator();
  last_ = field;
  return field;
}

FieldReader::Status FieldReader::ReadReal(float& value) {
  if (AtEnd()) return Status::kPastEnd;
  const std::string_view field = NumericFieldText();
  const std::size_t len = NumberPrefixLength(field);
  value = 0.0f;
  if (len == 0) return Status::kOk;
  const RealResult r = NumberToFloat(field.substr(0, len));
  if (r.overflow) return Status::kOverflow;
  value = r.value;
  return Status::kOk;
}

FieldReader::Status FieldReader::ReadWhole(std::int64_t& value, std::int64_t lo, std::int64_t hi) {
  if (AtEnd()) return Status::kPastEnd;
  const std::string_view field = NumericFieldText();
  const std::size_t len = NumberPrefixLength(field);
  value = 0;
  if (len == 0) return lo <= 0 && 0 <= hi ? Status::kOk : Status::kOverflow;
  const auto whole = NumberToWhole(field.substr(0, len), lo, hi);
  if (!whole) return Status::kOverflow;
  value = *whole;
  return Status::kOk;
}

FieldReader::Status FieldReader::ReadText(std::string& value) {
  if (AtEnd()) return Status::kPastEnd;
  while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '"') {
    const std::size_t start = ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"') ++pos_;
    value.assign(text_.substr(start, pos_ - start));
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

FieldReader::Status FieldReader::ReadLine(std::string& value) {
  if (AtEnd()) return Status::kPastEnd;
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !IsLineEnd(text_[pos_])) ++pos_;
  value.assign(text_.substr(start, pos_ - start));
  if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  return Status::kOk;
}

}  // namespace common
