#pragma once
// The one number grammar of both programs, and exact conversions from it.
//
//   number  := [ "+" | "-" ] digits [ "." [ digits ] ] [ exponent ]
//            | [ "+" | "-" ] "." digits [ exponent ]
//   exponent := ( "E" | "e" | "D" | "d" ) [ "+" | "-" ] digits
//
// Nothing else is a number ("inf", "nan", hexadecimal forms are not). Text is
// checked against the grammar first and converted afterwards:
//  - to a 4-byte real with exactly one rounding (std::from_chars for float);
//  - to a whole number rounded from the text's exact decimal value, halves to even;
//  - range checks compare that exact value itself.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace common {

/// Length of the longest prefix of `text` that is a number by the grammar
/// (0 when `text` does not begin with a number). Leading blanks are not skipped.
std::size_t NumberPrefixLength(std::string_view text);

/// True when the whole of `text` is one number by the grammar.
bool IsNumber(std::string_view text);

/// Result of converting number text to a 4-byte real.
struct RealResult {
  float value = 0.0f;
  bool overflow = false;  ///< beyond the 4-byte range (a failure "Overflow")
};

/// Converts text that is a whole number by the grammar (caller checked) to the
/// nearest float. Magnitudes too small for a float give 0 (or a denormal).
RealResult NumberToFloat(std::string_view number);

/// Rounds grammar-checked number text to the nearest whole number, halves to
/// even, from its exact decimal value. nullopt when the result is outside
/// [lo, hi].
std::optional<std::int64_t> NumberToWhole(std::string_view number, std::int64_t lo,
                                          std::int64_t hi);

/// True when the exact decimal value of grammar-checked number text lies in
/// [lo, hi] (no rounding: "1.00000001" is not within 0 to 1).
bool NumberWithin(std::string_view number, std::int64_t lo, std::int64_t hi);

/// The number a text begins with, leading blanks (and tabs) skipped: the
/// longest number prefix of the rest; empty when there is none.
std::string_view LeadingNumber(std::string_view text);

/// The numeric value of a text: leading blanks (and tabs) skipped, the longest
/// number prefix converted; 0 when the text does not begin with a number.
/// `overflow` is set when that prefix is beyond the 4-byte range.
RealResult NumericValueOfText(std::string_view text);

/// Rounds a real to the nearest integer, halves to even (the real-to-integer rule).
std::int64_t RoundHalfEven(double value);

}  // namespace common
