/*
 * Checks both text formats on fixed values, but the system clock only for its range, since its
 * readings change from run to run.
 */
#include "common/clock.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(ClockTest, FormatDate) {
  EXPECT_EQ("03-03-1994", FormatDate({1994, 3, 3}));
  EXPECT_EQ("12-31-2026", FormatDate({2026, 12, 31}));
}

TEST(ClockTest, FormatTimeOfDayRoundsToTheSecond) {
  EXPECT_EQ("00:00:00", FormatTimeOfDay(0));
  EXPECT_EQ("00:00:00", FormatTimeOfDay(49));
  EXPECT_EQ("00:00:01", FormatTimeOfDay(50));
  // 12:33:54.49 and 12:33:54.50
  EXPECT_EQ("12:33:54", FormatTimeOfDay(4523449));
  EXPECT_EQ("12:33:55", FormatTimeOfDay(4523450));
  // (8639949 + 50) / 100 is 86399, the last second of the day; one hundredth more gives 86400,
  // which the remainder by 86400 turns into 0.
  EXPECT_EQ("23:59:59", FormatTimeOfDay(8639949));
  EXPECT_EQ("00:00:00", FormatTimeOfDay(8639950));  // rounds past midnight
}

TEST(ClockTest, SystemClockIsInRange) {
  SystemClock clock;
  const Date d = clock.Today();
  EXPECT_GE(d.year, 2000);
  EXPECT_GE(d.month, 1);
  EXPECT_LE(d.month, 12);
  const long h = clock.HundredthsSinceMidnight();
  EXPECT_GE(h, 0);
  EXPECT_LT(h, 8640000);
}

}  // namespace
}  // namespace common
