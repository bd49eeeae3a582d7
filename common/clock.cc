#include "common/clock.h"

#include <time.h>

#include <cstdio>

namespace common {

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

std::string FormatDate(const Date& date) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", date.month, date.day, date.year);
  return buf;
}

std::string FormatTimeOfDay(long hundredths) {
  // Rounded to the nearest second; a half second rounds up, and midnight wraps.
  long seconds = (hundredths + 50) / 100;
  seconds %= 86400;
  if (seconds < 0) seconds += 86400;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return buf;
}

}  // namespace common
