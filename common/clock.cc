#include "common/clock.h"

#include <time.h>

#include <charconv>

namespace common {
namespace {

// `value` (not negative) in decimal, with leading zeros to `width` digits;
// std::to_chars, so that no locale has a say.
std::string Padded(long value, std::size_t width) {
  char buf[24];
  const auto written = std::to_chars(buf, buf + sizeof buf, value);
  const std::string digits(buf, written.ptr);
  return digits.size() < width ? std::string(width - digits.size(), '0') + digits : digits;
}

}  // namespace

Date SystemClock::Today() const {
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

long SystemClock::HundredthsSinceMidnight() const {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm local {};
  localtime_r(&ts.tv_sec, &local);
  const long seconds = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
  return seconds * 100 + ts.tv_nsec / 10000000L;
}

std::time_t SystemClock::Now() const { return time(nullptr); }

std::time_t FixedClock::Now() const {
  struct tm local {};
  local.tm_year = date_.year - 1900;
  local.tm_mon = date_.month - 1;
  local.tm_mday = date_.day;
  local.tm_sec = static_cast<int>(hundredths_ / 100);  // mktime carries into minutes and hours
  local.tm_isdst = -1;                                 // the zone's rules say
  return mktime(&local);
}

std::string FormatDate(const Date& date) {
  return Padded(date.month, 2) + "-" + Padded(date.day, 2) + "-" + Padded(date.year, 4);
}

std::string FormatTimeOfDay(long hundredths) {
  // Rounded to the nearest second; a half second rounds up, and midnight wraps.
  long seconds = (hundredths + 50) / 100;
  seconds %= 86400;
  if (seconds < 0) seconds += 86400;
  return Padded(seconds / 3600, 2) + ":" + Padded(seconds / 60 % 60, 2) + ":" +
         Padded(seconds % 60, 2);
}

}  // namespace common
