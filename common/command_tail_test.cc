/*
 * Checks that blanks inside arguments survive joining, and that bytes bordering the letter ranges
 * and UTF-8 stay unchanged.
 */
#include "common/command_tail.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(CommandTailTest, JoinedBySingleBlanksAndUpperCasedInAsciiOnly) {
  EXPECT_EQ("", CommandLineTail({}));
  EXPECT_EQ("a b  c", CommandLineTail({"a", "b", " c"}));
  EXPECT_EQ("", UpperCaseAscii(""));
  EXPECT_EQ("AZ@[`{09 \xC3\xA4", UpperCaseAscii("az@[`{09 \xC3\xA4"));
}

}  // namespace
}  // namespace common
