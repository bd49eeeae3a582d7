#include "common/format.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace common {
namespace {

// The exact decimal expansion of |value|: significant digits (no leading
// zeros) and the power of ten of the first digit. Every float and double has a
// finite expansion, which std::to_chars writes exactly and, unlike printf,
// without regard to the locale (a decimal comma would end up in the digits).
struct Decimal {
  std::string digits;  // empty for zero
  int exp10 = 0;
};

Decimal ExactDecimal(double value) {
  Decimal d;
  if (value == 0.0) return d;
  char buf[1200];
  // A float's expansion has at most 112 significant digits, a double's 767.
  const bool is_float = static_cast<double>(static_cast<float>(value)) == value;
  const auto written = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                     std::chars_format::scientific, is_float ? 120 : 1080);
  const std::string_view s(buf, static_cast<std::size_t>(written.ptr - buf));
  const std::size_t e = s.find('e');
  const char* exponent = s.data() + e + 1;
  if (*exponent == '+') ++exponent;  // std::from_chars takes no plus sign
  std::from_chars(exponent, s.data() + s.size(), d.exp10);
  for (std::size_t i = 0; i < e; ++i) {
    if (s[i] != '.') d.digits.push_back(s[i]);
  }
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  return d;
}

// Adds one unit in the last place of a digit string; returns true on a carry
// out of the first digit (the string then reads 1 followed by zeros).
bool Increment(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      return false;
    }
  }
  digits.insert(digits.begin(), '1');
  return true;
}

// Plain form of a real with `sig` significant digits and the exponent letter.
std::string PlainFloating(double value, int sig, char letter) {
  std::string out(value < 0 ? "-" : " ");
  if (!std::isfinite(value)) return out + (std::isnan(value) ? "NAN " : "INF ");
  Decimal d = ExactDecimal(value);
  if (d.digits.empty()) return out + "0 ";
  // Round to `sig` significant digits, halves away from zero.
  if (static_cast<int>(d.digits.size()) > sig) {
    const bool up = d.digits[sig] >= '5';
    d.digits.resize(sig);
    if (up && Increment(d.digits)) {
      d.digits.pop_back();
      ++d.exp10;
    }
  }
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  const int n = static_cast<int>(d.digits.size());
  const int lead = d.exp10 + 1;  // n + x in the digit-string-times-power form
  const int x = lead - n;
  if (std::abs(x) <= sig && lead <= sig) {
    if (lead > 0) {
      out += d.digits.substr(0, std::min(n, lead));
      if (lead > n) out.append(lead - n, '0');
      if (n > lead) out.append(1, '.').append(d.digits, lead, std::string::npos);
    } else {
      out.append(1, '.').append(-lead, '0').append(d.digits);
    }
  } else {
    out += d.digits.substr(0, 1);
    if (n > 1) out.append(1, '.').append(d.digits, 1, std::string::npos);
    const int e = lead - 1;
    out.append(1, letter).append(1, e < 0 ? '-' : '+');
    if (std::abs(e) < 10) out += '0';
    out += std::to_string(std::abs(e));
  }
  return out + " ";
}

}  // namespace

std::string PlainInt(std::int64_t value) {
  const std::string digits = std::to_string(value < 0 ? -static_cast<unsigned long long>(value)
                                                      : static_cast<unsigned long long>(value));
  return (value < 0 ? "-" : " ") + digits + " ";
}

std::string PlainReal(float value) { return PlainFloating(value, 7, 'E'); }

std::string PlainDouble(double value) { return PlainFloating(value, 16, 'D'); }

std::string PlainRealTrimmed(float value) {
  const std::string text = PlainReal(value);
  const std::size_t begin = text.front() == ' ' ? 1 : 0;
  return text.substr(begin, text.size() - 1 - begin);
}

std::string ShortestReal(float value) {
  char buf[32];
  const auto written = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, written.ptr);
}

std::string FixedDecimals(double value, int decimals) {
  char buf[400];  // the largest double has 309 integer digits
  const auto written =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (written.ec != std::errc()) return "%";
  return std::string(buf, written.ptr);
}

std::string FormatPictureField(double value, int int_digits, int decimals) {
  // The programs refuse values beyond the 4-byte range before they are
  // written; should one arrive anyway it shows as an overflowing field.
  if (!std::isfinite(value)) {
    return std::string("%") + (std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF");
  }
  const bool negative = std::signbit(value) && value != 0.0;
  const int places = decimals < 0 ? 0 : decimals;
  // Integer and fraction digits, rounded to `places` decimals half away from zero.
  const Decimal d = ExactDecimal(value);
  std::string int_part, frac;
  if (!d.digits.empty()) {
    const int lead = d.exp10 + 1;
    std::string all = d.digits;
    if (lead > static_cast<int>(all.size())) all.append(lead - all.size(), '0');
    if (lead >= 0) {
      int_part = all.substr(0, lead);
      frac = all.substr(lead);
    } else {
      frac = std::string(-lead, '0') + all;
    }
  }
  const bool up = static_cast<int>(frac.size()) > places && frac[places] >= '5';
  frac.resize(places, '0');
  if (up) {
    std::string joined = int_part + frac;
    if (joined.empty()) joined = std::string(places, '0');
    Increment(joined);  // a carry out of the first digit lengthens the integer part
    const std::size_t int_len = joined.size() - places;
    int_part = joined.substr(0, int_len);
    frac = joined.substr(int_len);
  }
  int_part.erase(0, std::min(int_part.find_first_not_of('0'), int_part.size()));
  std::string digits_before = (negative ? "-" : "") + int_part;
  std::string body;
  if (static_cast<int>(digits_before.size()) > int_digits) {
    body = "%" + digits_before;
  } else {
    if (int_part.empty() && static_cast<int>(digits_before.size()) < int_digits) {
      digits_before += "0";
    }
    body = std::string(int_digits - digits_before.size(), ' ') + digits_before;
  }
  if (decimals >= 0) body += "." + frac;
  return body;
}

std::string FormatPicture(std::string_view picture, const std::vector<PictureItem>& items) {
  std::string out;
  std::size_t next = 0;
  std::size_t i = 0;
  while (i < picture.size()) {
    const char c = picture[i];
    if (c == '!') {
      if (next >= items.size()) break;
      if (const auto* text = std::get_if<std::string>(&items[next])) {
        if (!text->empty()) out += (*text)[0];
      }
      ++next;
      ++i;
    } else if (c == '#') {
      if (next >= items.size()) break;
      int before = 0, after = -1;
      while (i < picture.size() && picture[i] == '#') ++before, ++i;
      if (i + 1 < picture.size() && picture[i] == '.' && picture[i + 1] == '#') {
        ++i;
        after = 0;
        while (i < picture.size() && picture[i] == '#') ++after, ++i;
      }
      if (const auto* number = std::get_if<double>(&items[next])) {
        out += FormatPictureField(*number, before, after);
      }
      ++next;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void NextZone(std::string& line) {
  // The column counts from the start of the current line.
  const std::size_t start = line.find_last_of('\n');
  const std::size_t column = start == std::string::npos ? line.size() : line.size() - start - 1;
  line.append(14 - column % 14, ' ');
}

}  // namespace common
