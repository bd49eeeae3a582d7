/*
 * Turns numbers into text with std::to_chars, which ignores the locale, so a decimal comma cannot
 * get into the data files. Readable builds on the exponent form and places the digits itself.
 */
#include "report/number_form.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace report {
namespace {

template <typename... Format>
std::string ToChars(double value, Format... format) {
  char buf[64];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, format...);
  return std::string(buf, r.ptr);
}

}  // namespace

// Kept apart from the double version: 0.1f widened to double would print as 0.10000000149011612.
std::string ShortestFloat(float value) {
  char buf[32];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string ShortestDouble(double value) { return ToChars(value); }

std::string Significant(double value, int digits) {
  return ToChars(value, std::chars_format::general, digits);
}

std::string Scientific(double value, int decimals) {
  return ToChars(value, std::chars_format::scientific, decimals);
}

std::string Fixed(double value, int decimals) {
  return ToChars(value, std::chars_format::fixed, decimals);
}

std::string Readable(double value, const std::string& separator) {
  if (value == 0.0) return "0";
  // The digits and exponent of the value rounded to four significant digits.
  const std::string sci = ToChars(value, std::chars_format::scientific, 3);  // "-1.235e+06"
  const std::size_t e = sci.find('e');
  const int exponent = std::atoi(sci.c_str() + e + 1);
  // Tests the exponent after rounding, so 999.96 counts as 1.000e+03 and is written as a whole
  // number of four digits.
  if (exponent >= 15 || exponent < -4) return sci;
  const bool negative = sci[0] == '-';
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
    if (sci[i] != '.') digits += sci[i];
  }
  std::string whole, fraction;
  if (exponent >= 3) {
    // 1235 with exponent 6 gets 3 zeros: 1235000.
    whole = digits + std::string(static_cast<std::size_t>(exponent - 3), '0');
  } else if (exponent >= 0) {
    whole = digits.substr(0, static_cast<std::size_t>(exponent) + 1);
    fraction = digits.substr(static_cast<std::size_t>(exponent) + 1);
  } else {
    whole = "0";
    // 1235 with exponent -3 gets 2 zeros in front: 0.001235.
    fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string out = negative ? "-" : "";
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // Counts from the right: of 7 digits, separators go before the ones at index 1 and 4.
    if (i > 0 && (whole.size() - i) % 3 == 0) out += separator;
    out += whole[i];
  }
  if (!fraction.empty()) out += "." + fraction;
  return out;
}

}  // namespace report
