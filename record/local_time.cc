/*
 * Breaks a time down with localtime_r, then prints its fields and UTC offset with one snprintf.
 */
#include "record/local_time.h"

#include <cstdio>
#include <cstdlib>

namespace record {

std::string LocalTimeText(std::time_t when) {
  std::tm tm{};
  if (localtime_r(&when, &tm) == nullptr) return std::string();
  const long offset = tm.tm_gmtoff;  // seconds east of UTC
  // The sign is printed apart, so this is a magnitude: -12600 seconds gives 210, printed as
  // -03:30.
  const long minutes = std::labs(offset) / 60;
  char text[40];
  const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                              tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                              tm.tm_sec, offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
  // A result of 40 or more means the text was cut short.
  if (n <= 0 || n >= static_cast<int>(sizeof text)) return std::string();
  return std::string(text, static_cast<std::size_t>(n));
}

}  // namespace record
