/*
 * Checks the column names of four levels, 5 being the one that needs the leading zero.
 */
#include "report/level_name.h"

#include <gtest/gtest.h>

namespace report {
namespace {

TEST(LevelNameTest, TwoDigitsOfTheProbabilityReachedOrExceeded) {
  const struct {
    int level;
    const char* name;
  } cases[] = {{95, "at_least_95"}, {50, "at_least_50"}, {10, "at_least_10"}, {5, "at_least_05"}};
  for (const auto& c : cases) EXPECT_EQ(c.name, LevelName(c.level)) << c.level;
}

}  // namespace
}  // namespace report
