#include "report/text_report.h"

#include <gtest/gtest.h>

#include "report/record_fixture.h"

namespace report {
namespace {

// Ends each line with a line feed, so blank lines show up in the comparison and searches can
// anchor on line starts.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// n = 2: the exact ranks give the 0.9 level an upper end and the 0.1 level a
// lower one; P(NONE)'s interval is Wilson's (0 of 2: 0 to 0.6576, 1 of 2:
// 0.0945 to 0.9055, from a one-off Python script); fewer than 1000
// iterations bring the warning on the mean's interval.
TEST(TextReportTest, HeaderRunsAndTheSummaryTables) {
  EXPECT_EQ(
      "ASSESSMENT AREA T1, 2 ITERATIONS\n"
      "REQUESTED BY: J. SMITH\n"
      "ASSESSMENT AREA: NORTH TRACT\n"
      "REQUEST DATE: 03-14-2026\n"
      "WARNING: WITH FEWER THAN 1000 ITERATIONS THE 95 % INTERVAL OF THE MEAN (A NORMAL\n"
      "         APPROXIMATION) MAY COVER MUCH LESS THAN 95 %\n"
      "\n"
      "RUN 1   MODEL 8   ADDED TO THE TOTALS\n"
      "  MODEL 8 TITLE\n"
      "  QUANTILES 1, 2, 4   P0 0.1   SEED STATE 1001\n"
      "\n"
      "RUN 2   MODEL 9   NOT ADDED TO THE TOTALS\n"
      "  MODEL 9 TITLE\n"
      "  QUANTILES 1, 2, 4   P0 DEFAULT   SEED STATE 1002\n"
      "\n"
      "AREA TOTALS (METRIC TONS)\n"
      "                 AMOUNT REACHED OR EXCEEDED WITH PROBABILITY\n"
      "COMMODITY         0.95      0.90      0.50      0.10      0.05      MEAN P(NONE)\n"
      "TONNES               1         1         1         3         3         2  0.0000\n"
      "  95 % FROM          -         -         -         1         1      0.04  0.0000\n"
      "  95 % TO            3         3         -         -         -      3.96  0.6576\n"
      "\n"
      "RUN 1, MODEL 8 (METRIC TONS)\n"
      "                 AMOUNT REACHED OR EXCEEDED WITH PROBABILITY\n"
      "COMMODITY         0.95      0.90      0.50      0.10      0.05      MEAN P(NONE)\n"
      "TONNES               1         1         1         3         3         2  0.0000\n"
      "  95 % FROM          -         -         -         1         1      0.04  0.0000\n"
      "  95 % TO            3         3         -         -         -      3.96  0.6576\n"
      "\n"
      "RUN 2, MODEL 9 (METRIC TONS)\n"
      "                 AMOUNT REACHED OR EXCEEDED WITH PROBABILITY\n"
      "COMMODITY         0.95      0.90      0.50      0.10      0.05      MEAN P(NONE)\n"
      "COPPER               0         0         0       0.1       0.1      0.05  0.5000\n"
      "  95 % FROM          -         -         -         0         0    -0.048  0.0945\n"
      "  95 % TO          0.1       0.1         -         -         -     0.148  0.9055\n",
      Joined(TextReport(fixture::TwoRunArea())));
}

TEST(TextReportTest, EightyColumnsWithLongNamesAndTexts) {
  AreaSummary s = fixture::TwoRunArea();
  s.area.area_name = std::string(50, 'X') + " " + std::string(30, 'Y');
  s.runs[0].model_title = std::string(100, 'T');
  // "DISSEMINATED FLAKE GRAPHITE" does not fit the name column. Worked by
  // hand for 123456789 and 2.5e-05: the levels are s_(1) = 2.5e-05 at 0.95,
  // 0.9 and 0.5 and s_(2) at 0.1 and 0.05; mean 61728394.5, se = 61728394.5,
  // so mean -/+ 1.96 se = -5.926e+07 and 1.827e+08. A column with one value
  // in the exponent form writes them all so (the tonnage rows of the same
  // table too), with two decimals where a negative value would fill the
  // column, and always a blank before each value.
  s.scopes[0].commodities.push_back(MakeSeries(39, {123456789.0, 2.5e-5}));
  const std::vector<std::string> lines = TextReport(s);
  for (const std::string& l : lines) EXPECT_LE(l.size(), 80u) << l;
  const std::string text = Joined(lines);
  EXPECT_NE(std::string::npos, text.find("ASSESSMENT AREA: " + std::string(50, 'X') +
                                         "\n                 " + std::string(30, 'Y') + "\n"));
  EXPECT_NE(std::string::npos,
            text.find("\n  " + std::string(78, 'T') + "\n  " + std::string(22, 'T') + "\n"));
  EXPECT_NE(std::string::npos,
            text.find("\nTONNES       1.000e+00 1.000e+00 1.000e+00 3.000e+00 3.000e+00  2.00e+00"
                      "  0.0000\n"))
      << text;
  EXPECT_NE(
      std::string::npos,
      text.find(
          "\nDISSEMINATED FLAKE GRAPHITE\n"
          "             2.500e-05 2.500e-05 2.500e-05 1.235e+08 1.235e+08  6.17e+07  0.0000\n"
          "  95 % FROM          -         -         - 2.500e-05 2.500e-05 -5.93e+07  0.0000\n"
          "  95 % TO    1.235e+08 1.235e+08         -         -         -  1.83e+08  0.6576\n"))
      << text;
}

TEST(TextReportTest, TheMeanWarningOnlyBelowAThousandIterations) {
  AreaSummary s = fixture::TwoRunArea();
  for (const int n : {2, 999, 1000, 4999}) {
    s.area.iterations = n;
    const std::string text = Joined(TextReport(s));
    EXPECT_EQ(n < 1000, text.find("WARNING: WITH FEWER THAN 1000 ITERATIONS") != std::string::npos)
        << n;
  }
}

// The prefix takes four columns in each case, which leaves 8, 8 and 4 characters for the text. In
// the last of these, 4 characters are 8 bytes, so counting bytes would break the line after two
// letters.
TEST(TextReportTest, WrapBreaksAtBlanksAndNeverInsideACharacter) {
  EXPECT_EQ((std::vector<std::string>{"AB: one two", "    three"}),
            Wrap("AB: ", "one two three", 12));
  EXPECT_EQ((std::vector<std::string>{"AB: onetwoth", "    ree"}), Wrap("AB: ", "onetwothree", 12));
  // Six two-byte characters in lines of eight characters.
  EXPECT_EQ(
      (std::vector<std::string>{"AB: \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "    \xC3\xA9\xC3\xA9"}),
      Wrap("AB: ", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 8));
  // Empty text still gives one line, without the prefix's trailing blank.
  EXPECT_EQ(std::vector<std::string>{"REQUESTED BY:"}, Wrap("REQUESTED BY: ", ""));
}

// Texts of a record with terminal controls: ESC sequences (clear screen,
// OSC title), BEL, CR, DEL and a C1 CSI (U+009B) are shown as escapes; the
// expected lines are written out by hand.
TEST(TextReportTest, RecordTextsReachTheTerminalWithTheirControlsEscaped) {
  AreaSummary s = fixture::TwoRunArea();
  s.area.requester = "J\x1B[2J\x1B]0;owned\x07";
  s.area.area_name = "NORTH\rSOUTH\x7F";
  s.runs[0].model_title =
      "\xC2\x9B"
      "31mRED";
  s.warnings = {"LINE\nBREAK"};
  const std::string text = Joined(TextReport(s));
  for (const char* line : {"REQUESTED BY: J\\u001B[2J\\u001B]0;owned\\u0007\n",
                           "ASSESSMENT AREA: NORTH\\rSOUTH\\u007F\n", "  \\u009B31mRED\n",
                           "WARNING: LINE\\nBREAK\n"}) {
    EXPECT_NE(std::string::npos, text.find(line)) << line << text;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    EXPECT_TRUE((u >= 0x20 && u != 0x7F) || u == '\n') << "byte " << int(u) << " at " << i;
    if (u == 0xC2 && i + 1 < text.size()) {
      EXPECT_GE(static_cast<unsigned char>(text[i + 1]), 0xA0) << "C1 at " << i;
    }
  }
}

// A long title wraps into the lines its words fill: 2000 words of 7
// characters ("COPPER " ) in lines of 78 after the indent hold 11 words each
// (77 characters, the blank after the eleventh ends the line): 182 lines, the
// last of 9 words.
TEST(TextReportTest, ALongTitleWrapsIntoFullLines) {
  std::string title;
  for (int i = 0; i < 2000; ++i) title += "COPPER ";
  const std::vector<std::string> lines = Wrap("  ", title);
  ASSERT_EQ(182u, lines.size());
  std::string eleven = "  ";
  for (int i = 0; i < 11; ++i) eleven += "COPPER ";
  eleven.pop_back();
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(eleven, lines[i]) << i;
  EXPECT_EQ(eleven.substr(0, 2 + 9 * 7 - 1), lines.back());
}

}  // namespace
}  // namespace report
