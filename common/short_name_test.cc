/*
 * Tries accepted and refused names, among them both sides of the length limit and a non-ASCII
 * letter, whose bytes match no permitted range.
 */
#include "common/short_name.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(ShortNameTest, OneToEightLettersDigitsUnderscoresAndHyphensNotFirst) {
  for (const char* name : {"A", "tract_4", "T-1", "ABCDEFGH", "0", "_x", "a-"}) {
    EXPECT_TRUE(IsShortNameText(name)) << name;
  }
  for (const char* name : {"", "ABCDEFGHI", "-A", "A B", "A.B", "A/B", "\xC3\x84", "A\t"}) {
    EXPECT_FALSE(IsShortNameText(name)) << name;
  }
}

}  // namespace
}  // namespace common
