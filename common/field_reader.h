#pragma once
// Reading fields from a text file (both programs' data files).
//
// Numeric field: leading blanks skipped; ends at a blank, comma or line end;
//   then further blanks and one comma or one line end are consumed. The text is
//   converted by the number grammar; empty or not beginning with a number
//   reads as 0.
// Text field: leading blanks skipped; a field beginning with '"' runs to the
//   next '"' (and may hold commas), otherwise to the next comma or line end,
//   losing trailing blanks. The separating comma or line end is consumed.
// Line end: LF, or CR LF (a lone CR also counts as a line end).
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
  enum class Status { kOk, kPastEnd, kOverflow };

  /// Reads a numeric field as a 4-byte real (one rounding). kOverflow when the
  /// number is beyond the 4-byte range.
  Status ReadReal(float& value);
  /// Reads a numeric field as a whole number in [lo, hi], rounded from the
  /// text's exact value (halves to even); kOverflow when outside.
  Status ReadWhole(std::int64_t& value, std::int64_t lo, std::int64_t hi);
  /// Reads a text field.
  Status ReadText(std::string& value);
  /// Reads the rest of the current line (its line end is consumed).
  Status ReadLine(std::string& value);

  /// The raw text of the last numeric field read (for messages).
  std::string_view last_field() const { return last_; }
  std::size_t position() const { return pos_; }

 private:
  std::string_view NumericFieldText();
  /// Consumes one comma or one line end, if one comes next.
  void SkipSeparator();

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string_view last_;
};

}  // namespace common
