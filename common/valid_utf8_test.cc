#include "common/valid_utf8.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(ValidUtf8Test, InvalidUtf8BecomesTheReplacementCharacter) {
  EXPECT_EQ("KUPFERSCHIEFER", ValidUtf8("KUPFERSCHIEFER"));
  EXPECT_EQ("K\xC3\xB6LN", ValidUtf8("K\xC3\xB6LN"));                            // well formed
  EXPECT_EQ("K\xEF\xBF\xBDLN", ValidUtf8("K\xF6LN"));                            // a Latin-1 byte
  EXPECT_EQ("\xEF\xBF\xBD\xEF\xBF\xBD", ValidUtf8("\xC0\xAF"));                  // overlong '/'
  EXPECT_EQ("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", ValidUtf8("\xED\xA0\x80"));  // surrogate
  EXPECT_EQ("A\xEF\xBF\xBD\xEF\xBF\xBD", ValidUtf8("A\xE2\x82"));  // cut short: per byte
  EXPECT_EQ("\xF0\x9F\x98\x80", ValidUtf8("\xF0\x9F\x98\x80"));    // four bytes
}

}  // namespace
}  // namespace common
