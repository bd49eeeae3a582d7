#include "common/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace common {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Replaces a D exponent marker by E and drops a leading '+', which
// std::from_chars does not take.
std::string ForFromChars(std::string_view number) {
  std::string s(number);
  for (char& c : s) {
    if (c == 'D' || c == 'd') c = 'E';
  }
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  return s;
}

}  // namespace

std::size_t NumberPrefixLength(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && IsDigit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    std::size_t exp_digits = 0;
    while (j < n && IsDigit(text[j])) ++j, ++exp_digits;
    if (exp_digits > 0) i = j;
  }
  return i;
}

bool IsNumber(std::string_view text) {
  return !text.empty() && NumberPrefixLength(text) == text.size();
}

RealResult NumberToFloat(std::string_view number) {
  const std::string s = ForFromChars(number);
  float value = 0.0f;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  (void)ptr;
  if (ec == std::errc()) return {value, false};
  // Out of range: either beyond the largest float or below the smallest.
  double wide = 0.0;
  const auto [ptr2, ec2] = std::from_chars(s.data(), s.data() + s.size(), wide);
  (void)ptr2;
  bool huge;
  if (ec2 == std::errc()) {
    huge = std::fabs(wide) >= 1.0;
  } else {
    // Beyond double too: the exponent's sign tells which end.
    const std::size_t e = s.find_first_of("Ee");
    huge = !(e != std::string::npos && e + 1 < s.size() && s[e + 1] == '-');
  }
  if (huge) return {0.0f, true};
  return {s[0] == '-' ? -0.0f : 0.0f, false};
}

std::optional<std::int64_t> NumberToWhole(std::string_view number, std::int64_t lo,
                                          std::int64_t hi) {
  std::size_t i = 0;
  bool negative = false;
  if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
    negative = number[i] == '-';
    ++i;
  }
  // All mantissa digits, and how many of them stand after the point.
  std::string digits;
  long fraction_digits = 0;
  bool after_point = false;
  for (; i < number.size(); ++i) {
    const char c = number[i];
    if (IsDigit(c)) {
      digits.push_back(c);
      if (after_point) ++fraction_digits;
    } else if (c == '.') {
      after_point = true;
    } else {
      break;
    }
  }
  long exponent = 0;
  if (i < number.size()) {  // exponent marker
    ++i;
    bool exp_negative = false;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
      exp_negative = number[i] == '-';
      ++i;
    }
    for (; i < number.size() && IsDigit(number[i]); ++i) {
      if (exponent < 100000) exponent = exponent * 10 + (number[i] - '0');
    }
    if (exp_negative) exponent = -exponent;
  }
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return lo <= 0 && 0 <= hi ? std::optional<std::int64_t>(0) : std::nullopt;
  digits.erase(0, first);
  // value = digits * 10^scale
  const long scale = exponent - fraction_digits;
  const long int_len = static_cast<long>(digits.size()) + scale;
  if (int_len > 18) return std::nullopt;
  std::int64_t whole = 0;
  for (long k = 0; k < int_len; ++k) {
    const char c = k < static_cast<long>(digits.size()) ? digits[k] : '0';
    whole = whole * 10 + (c - '0');
  }
  // The fraction's digits decide the rounding: above a half up, a half to even.
  std::string fraction;
  if (int_len < 0) fraction.assign(static_cast<std::size_t>(-int_len), '0');
  if (int_len < static_cast<long>(digits.size())) {
    fraction += digits.substr(static_cast<std::size_t>(std::max(0L, int_len)));
  }
  if (!fraction.empty()) {
    const char lead = fraction[0];
    const bool rest_zero = fraction.find_first_not_of('0', 1) == std::string::npos;
    if (lead > '5' || (lead == '5' && !rest_zero) || (lead == '5' && rest_zero && whole % 2 == 1)) {
      ++whole;
    }
  }
  const std::int64_t value = negative ? -whole : whole;
  if (value < lo || value > hi) return std::nullopt;
  return value;
}

RealResult NumericValueOfText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const std::string_view rest = text.substr(i);
  const std::size_t len = NumberPrefixLength(rest);
  if (len == 0) return {0.0f, false};
  return NumberToFloat(rest.substr(0, len));
}

std::int64_t RoundHalfEven(double value) {
  // Beyond the 64-bit range (or NaN) the conversion itself would be undefined.
  constexpr double kLimit = 9.2e18;
  if (std::isnan(value)) return 0;
  if (value >= kLimit) return INT64_MAX;
  if (value <= -kLimit) return INT64_MIN;
  return static_cast<std::int64_t>(std::nearbyint(value));
}

}  // namespace common
