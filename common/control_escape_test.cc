#include "common/control_escape.h"

#include <gtest/gtest.h>

namespace common {
namespace {

// Each expected text written out by hand from the bytes of the input.
TEST(ControlEscapeTest, ControlCharactersAndStrayBytesBecomeEscapes) {
  struct Case {
    std::string_view text, shown;
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      {"COPPER SKARN", "COPPER SKARN"},
      {"A\nB\rC\tD", "A\\nB\\rC\\tD"},
      {"\x1B[2J\x1B]0;title\x07", "\\u001B[2J\\u001B]0;title\\u0007"},  // CSI, OSC, BEL
      {"a\0b"sv, "a\\u0000b"},
      {"\x7F\x1F\x01", "\\u007F\\u001F\\u0001"},
      {"\xC2\x9B"
       "2J \xC2\x80 \xC2\x9F",
       "\\u009B2J \\u0080 \\u009F"},  // C1 in UTF-8
      {"\xC2\xA0 caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "\xC2\xA0 caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\x9B"
       "2J",
       "\\x9B2J"},  // a lone C1 byte
      {"\xC3(\xE2\x82 \xED\xA0\x80 \xC0\xAF \xF5\x80",
       "\\xC3(\\xE2\\x82 \\xED\\xA0\\x80 \\xC0\\xAF \\xF5\\x80"},
      {"back\\slash", "back\\slash"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shown, EscapeControls(c.text)) << c.shown;
}

TEST(ControlEscapeTest, StrayBytesCanBeKept) {
  EXPECT_EQ("caf\xE9 \\u001B[2J \\u009B \x9B",
            EscapeControls("caf\xE9 \x1B[2J \xC2\x9B \x9B", StrayBytes::kKept));
}

}  // namespace
}  // namespace common
