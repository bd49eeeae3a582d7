#include "report/text_width.h"

#include <gtest/gtest.h>

namespace report {
namespace {

// Widths by hand from DejaVu Sans's advances (W 2025, i 569, a 1255, b 1300,
// blank 651 units of 1/2048 em); at font size 2048 a unit is one user unit.
TEST(TextWidthTest, AdvancesOfTheFontAndOneEmForOtherCharacters) {
  EXPECT_DOUBLE_EQ(2025.0 * 13 / 2048, TextWidth("W", 13));
  EXPECT_DOUBLE_EQ(2 * 569.0 * 13 / 2048, TextWidth("ii", 13));
  EXPECT_DOUBLE_EQ(13.0, TextWidth("\u00E9", 13));            // é: one em
  EXPECT_DOUBLE_EQ(2 * 13.0, TextWidth("\u2026\u2013", 13));  // ellipsis, dash
  EXPECT_DOUBLE_EQ(0.0, TextWidth("", 13));
}

TEST(TextWidthTest, WrapsAtBlanksAndBreaksWordsWiderThanALine) {
  const double aaa_bbb = 3 * 1255 + 651 + 3 * 1300;  // 8316
  const struct {
    const char* text;
    double width;
    std::vector<std::string> lines;
  } cases[] = {
      {"aaa bbb aaa", aaa_bbb, {"aaa bbb", "aaa"}},
      {"aaa bbb aaa", aaa_bbb - 1, {"aaa", "bbb", "aaa"}},
      {"aaa bbb aaa", 3 * aaa_bbb, {"aaa bbb aaa"}},
      {"WWWW", 2025 * 2.5, {"WW", "WW"}},
      {"a WWWW", 2025 * 2.5, {"a", "WW", "WW"}},
      {"\u00E9\u00E9\u00E9", 2048 * 2, {"\u00E9\u00E9", "\u00E9"}},  // never inside a character
      {"", 100, {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.lines, WrapText(c.text, c.width, 2048)) << c.text;
}

}  // namespace
}  // namespace report
