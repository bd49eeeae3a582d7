#include "record/local_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace record {
namespace {

// Sets TZ for one test and puts the old value back.
class ZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    had_tz_ = old != nullptr;
    if (had_tz_) old_tz_ = old;
  }
  void TearDown() override {
    if (had_tz_) {
      setenv("TZ", old_tz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  static std::string In(const char* zone, std::time_t when) {
    setenv("TZ", zone, 1);
    tzset();
    return LocalTimeText(when);
  }

 private:
  bool had_tz_ = false;
  std::string old_tz_;
};

// POSIX zone strings need no zone database. The instants, by hand:
// 1798100102 is 2026-12-24 08:15:02 UTC, 1782907200 is 2026-07-01 12:00:00
// UTC and 762739199 is 1994-03-03 23:59:59 UTC.
TEST_F(ZoneTest, LocalTimeWithTheOffsetInForce) {
  const char* kCet = "CET-1CEST,M3.5.0,M10.5.0/3";
  EXPECT_EQ("2026-12-24T09:15:02+01:00", In(kCet, 1798100102));
  EXPECT_EQ("2026-07-01T14:00:00+02:00", In(kCet, 1782907200));  // summer time
  EXPECT_EQ("2026-12-24T03:15:02-05:00", In("EST5EDT,M3.2.0,M11.1.0", 1798100102));
  EXPECT_EQ("2026-12-24T13:45:02+05:30", In("IST-5:30", 1798100102));
  EXPECT_EQ("2026-12-24T04:45:02-03:30", In("NST3:30", 1798100102));
  EXPECT_EQ("1994-03-03T23:59:59+00:00", In("UTC0", 762739199));
  EXPECT_EQ("1994-03-04T05:29:59+05:30", In("IST-5:30", 762739199));  // the next day
}

}  // namespace
}  // namespace record
