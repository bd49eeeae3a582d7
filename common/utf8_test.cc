#include "common/utf8.h"

#include <gtest/gtest.h>

namespace common {
namespace {

// Encodings from the Unicode code charts (U+00FC u with diaeresis, U+20AC
// euro sign, U+1F600 grinning face, U+10FFFF the last code point).
struct Case {
  const char* bytes;
  char32_t code;  // 0: not well formed
};
const Case kCases[] = {
    {"A", U'A'},
    {"\xC3\xBC", 0xFC},
    {"\xE2\x82\xAC", 0x20AC},
    {"\xF0\x9F\x98\x80", 0x1F600},
    {"\xF4\x8F\xBF\xBF", 0x10FFFF},
    {"\xFC", 0},              // a Latin-1 byte
    {"\xBC", 0},              // a continuation byte alone
    {"\xC3", 0},              // a cut sequence
    {"\xE2\x82", 0},          // a cut sequence
    {"\xC0\xAF", 0},          // overlong '/'
    {"\xE0\x80\xAF", 0},      // overlong '/'
    {"\xED\xA0\x80", 0},      // the surrogate U+D800
    {"\xF4\x90\x80\x80", 0},  // U+110000
    {"\xC3\x41", 0},          // a lead byte before ASCII
};

TEST(Utf8, DecodeOneCharacter) {
  for (const Case& c : kCases) {
    const std::string text = std::string(c.bytes) + "z";  // a byte after it is not read
    char32_t code = 0;
    const std::size_t length = DecodeUtf8(text, 0, &code);
    if (c.code == 0) {
      EXPECT_EQ(0u, length) << c.bytes;
    } else {
      EXPECT_EQ(std::string(c.bytes).size(), length) << c.bytes;
      EXPECT_EQ(c.code, code) << c.bytes;
    }
  }
  char32_t code = 0;
  EXPECT_EQ(2u, DecodeUtf8("J\xC3\xBCrgen", 1, &code));
  EXPECT_EQ(0u, DecodeUtf8("J", 1, &code));  // past the end
}

TEST(Utf8, AppendGivesTheSameBytes) {
  for (const Case& c : kCases) {
    if (c.code == 0) continue;
    std::string out = "x";
    ASSERT_TRUE(AppendUtf8(c.code, out)) << c.bytes;
    EXPECT_EQ(std::string("x") + c.bytes, out);
  }
  std::string out;
  EXPECT_FALSE(AppendUtf8(0xD800, out));
  EXPECT_FALSE(AppendUtf8(0x110000, out));
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace common
