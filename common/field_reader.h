#pragma once
// Reading fields from a text file (both programs' data files).
//
// Numeric field: leading blanks skipped; ends at a blank, comma or line end;
//   then further blanks and one comma or one line end are consumed. The text
//   must be wholly a number by the number grammar; an empty field reads as 0.
//   Anything else ("8X337.48438", "NaN", "17O0000") is not a number and is
//   refused by the reader's caller with NotANumberLine().
// Text field: leading blanks skipped; a field beginning with '"' runs to the
//   next '"' (and may hold commas), otherwise to the next comma or line end,
//   losing trailing blanks. The separating comma or line end is consumed.
// Line end: LF, or CR LF (a lone CR also counts as a line end).
// Lines count from 1, fields from 1 within the line where they begin (a
// quoted text may hold line ends; the lines after it count on).
// Reading a field when no character is left is the failure
// "Input past end of file".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace common {

class FieldReader {
 public:
  explicit FieldReader(std::string_view contents) : text_(contents) {}

  /// True when no character is left to read.
  bool AtEnd() const { return pos_ >= text_.size(); }

  /// Outcome of one field read.
  enum class Status { kOk, kPastEnd, kOverflow, kNotANumber };

  /// Reads a numeric field as a 4-byte real (one rounding). kOverflow when the
  /// number is beyond the 4-byte range; kNotANumber (value 0) when the text
  /// is not a number.
  Status ReadReal(float& value);
  /// Reads a numeric field as a whole number in [lo, hi], rounded from the
  /// text's exact value (halves to even); kOverflow when outside (an empty
  /// field is 0), kNotANumber when the text is not a number.
  Status ReadWhole(std::int64_t& value, std::int64_t lo, std::int64_t hi);
  /// Reads a text field.
  Status ReadText(std::string& value);
  /// Reads the rest of the current line (its line end is consumed).
  Status ReadLine(std::string& value);

  /// The raw text of the last numeric field read (for messages).
  std::string_view last_field() const { return last_; }
  /// Line and field number (from 1) where the last field read began.
  int last_line() const { return last_line_; }
  int last_field_number() const { return last_field_number_; }
  /// The line of the next character to read.
  int line() const { return line_; }
  /// "<file>: LINE n, FIELD k IS NOT A NUMBER: "<text>"" for the last field.
  std::string NotANumberLine(std::string_view file) const;
  std::size_t position() const { return pos_; }

 private:
  std::string_view NumericFieldText();
  /// Consumes one comma or one line end, if one comes next.
  void SkipSeparator();
  /// Counts the field that begins at the current position.
  void BeginField();
  /// Counts the line ends in text_[from, to).
  void CountLines(std::size_t from, std::size_t to);

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string_view last_;
  int line_ = 1;            // line of pos_
  int fields_on_line_ = 0;  // fields begun on that line
  int last_line_ = 0;
  int last_field_number_ = 0;
};

}  // namespace common
