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

namespace {

// The exact value of grammar-checked number text: sign, and the magnitude
// split at the point into a whole part (`whole`, exact unless `huge`) and
// the digits after it (`fraction`, one per decimal place).
struct ExactValue {
  bool negative = false;
  bool huge = false;  // the whole part has more than 19 digits
  std::uint64_t whole = 0;
  std::string fraction;
};

ExactValue Exact(std::string_view number) {
  ExactValue v;
  std::size_t i = 0;
  if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
    v.negative = number[i] == '-';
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
  if (first == std::string::npos) return v;  // zero
  digits.erase(0, first);
  // value = digits * 10^scale
  const long scale = exponent - fraction_digits;
  const long int_len = static_cast<long>(digits.size()) + scale;
  if (int_len > 19) {
    v.huge = true;
    return v;
  }
  for (long k = 0; k < int_len; ++k) {
    const char c = k < static_cast<long>(digits.size()) ? digits[k] : '0';
    v.whole = v.whole * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (int_len < 0) v.fraction.assign(static_cast<std::size_t>(-int_len), '0');
  if (int_len < static_cast<long>(digits.size())) {
    v.fraction += digits.substr(static_cast<std::size_t>(std::max(0L, int_len)));
  }
  return v;
}

bool IsZero(const ExactValue& v) {
  return !v.huge && v.whole == 0 && v.fraction.find_first_not_of('0') == std::string::npos;
}

// Compares |v| with the magnitude m: -1, 0 or 1.
int CompareMagnitude(const ExactValue& v, std::uint64_t m) {
  if (v.huge) return 1;
  if (v.whole != m) return v.whole < m ? -1 : 1;
  return v.fraction.find_first_not_of('0') == std::string::npos ? 0 : 1;
}

std::uint64_t Magnitude(std::int64_t n) {
  return n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
}

// The sign of (value - n).
int Compare(const ExactValue& v, std::int64_t n) {
  if (IsZero(v)) return n > 0 ? -1 : (n < 0 ? 1 : 0);
  if (!v.negative) return n < 0 ? 1 : CompareMagnitude(v, Magnitude(n));
  return n >= 0 ? -1 : -CompareMagnitude(v, Magnitude(n));
}

}  // namespace

std::optional<std::int64_t> NumberToWhole(std::string_view number, std::int64_t lo,
                                          std::int64_t hi) {
  const ExactValue v = Exact(number);
  if (v.huge) return std::nullopt;
  std::uint64_t whole = v.whole;
  // The fraction's digits decide the rounding: above a half up, a half to even.
  const std::string& fraction = v.fraction;
  if (!fraction.empty()) {
    const char lead = fraction[0];
    const bool rest_zero = fraction.find_first_not_of('0', 1) == std::string::npos;
    if (lead > '5' || (lead == '5' && !rest_zero) || (lead == '5' && rest_zero && whole % 2 == 1)) {
      ++whole;
    }
  }
  // Beyond the 64-bit range first, so that the value below is defined.
  if (whole > (v.negative ? Magnitude(INT64_MIN) : Magnitude(INT64_MAX))) return std::nullopt;
  const std::int64_t value =
      v.negative ? static_cast<std::int64_t>(0 - whole) : static_cast<std::int64_t>(whole);
  if (value < lo || value > hi) return std::nullopt;
  return value;
}

bool NumberWithin(std::string_view number, std::int64_t lo, std::int64_t hi) {
  const ExactValue v = Exact(number);
  return Compare(v, lo) >= 0 && Compare(v, hi) <= 0;
}

std::string_view LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const std::string_view rest = text.substr(i);
  return rest.substr(0, NumberPrefixLength(rest));
}

RealResult NumericValueOfText(std::string_view text) {
  const std::string_view number = LeadingNumber(text);
  if (number.empty()) return {0.0f, false};
  return NumberToFloat(number);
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
