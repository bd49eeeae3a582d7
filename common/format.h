#pragma once
// Fixed output formats shared by both programs: plain numbers, pictures and
// print zones. All locale-independent and exact (decimal digits are formed from
// the value's exact binary value).
//
// Plain integer:  sign position (blank or "-"), digits, one blank: " 7 ", "-12 ".
// Plain 4-byte real: sign position, 7 significant digits (halves away from
//   zero, trailing zeros dropped), fixed form when |x| <= 7 and n + x <= 7
//   (no zero before the point), otherwise d[.ddd]E+xx; then one blank.
//   " 100 ", " .5 ", "-.25 ", " 1E+07 ", " 1.5E-07 ".
// Plain 8-byte real: the same with 16 digits and "D".
// Picture: "!" takes the first character of a text item; a run of "#" with at
//   most one "." is a numeric field (see FormatPictureField). Other characters
//   are copied. Writing stops at the first field with no item left.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace common {

std::string PlainInt(std::int64_t value);
std::string PlainReal(float value);
std::string PlainDouble(double value);
/// PlainReal without the blank sign position and the trailing blank, as a value
/// is quoted inside a message: "1E+12", "-2.5".
std::string PlainRealTrimmed(float value);

/// The shortest decimal that reads back to the same float, as a person
/// writes it in a plan: "0.2", "1e-05", "1234567".
std::string ShortestReal(float value);
/// `decimals` digits after the point, rounded to nearest: "0.31".
std::string FixedDecimals(double value, int decimals);

/// One numeric field of i integer positions and d decimals (d = -1: no point),
/// right-aligned, "0" before the point when the integer part is 0 and there is
/// room, "%" plus a wider rendering when the number does not fit.
std::string FormatPictureField(double value, int int_digits, int decimals);

/// An item for a picture: a number (written through a numeric field) or a text
/// (written through "!").
using PictureItem = std::variant<double, std::string>;

/// Writes `items` through `picture`. Floats are passed as their exact value
/// (static_cast<double>(float)).
std::string FormatPicture(std::string_view picture, const std::vector<PictureItem>& items);

/// Joins lines into the text of a file, each line ended by CR LF (the line end
/// of every text file the programs write).
std::string JoinLines(const std::vector<std::string>& lines);

/// Appends blanks to `line` until its length is the next multiple of 14 (at
/// least one blank): the "next zone" separator.
void NextZone(std::string& line);

}  // namespace common
