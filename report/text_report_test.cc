#include "report/text_report.h"

#include <gtest/gtest.h>

#include "report/record_fixture.h"

namespace report {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

TEST(TextReportTest, HeaderRunsAndTheSummaryTables) {
  EXPECT_EQ(
      "ASSESSMENT AREA T1, 2 ITERATIONS\n"
      "REQUESTED BY: J. SMITH\n"
      "ASSESSMENT AREA: NORTH TRACT\n"
      "REQUEST DATE: 03-14-2026\n"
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
      "  95 % FROM          -         -         -         -         1      0.04\n"
      "  95 % TO            3         -         -         -         -      3.96\n"
      "\n"
      "RUN 1, MODEL 8 (METRIC TONS)\n"
      "                 AMOUNT REACHED OR EXCEEDED WITH PROBABILITY\n"
      "COMMODITY         0.95      0.90      0.50      0.10      0.05      MEAN P(NONE)\n"
      "TONNES               1         1         1         3         3         2  0.0000\n"
      "  95 % FROM          -         -         -         -         1      0.04\n"
      "  95 % TO            3         -         -         -         -      3.96\n"
      "\n"
      "RUN 2, MODEL 9 (METRIC TONS)\n"
      "                 AMOUNT REACHED OR EXCEEDED WITH PROBABILITY\n"
      "COMMODITY         0.95      0.90      0.50      0.10      0.05      MEAN P(NONE)\n"
      "COPPER               0         0         0       0.1       0.1      0.05  0.5000\n"
      "  95 % FROM          -         -         -         -         0    -0.048\n"
      "  95 % TO          0.1         -         -         -         -     0.148\n",
      Joined(TextReport(fixture::TwoRunArea())));
}

TEST(TextReportTest, EightyColumnsWithLongNamesAndTexts) {
  AreaSummary s = fixture::TwoRunArea();
  s.area.area_name = std::string(50, 'X') + " " + std::string(30, 'Y');
  s.runs[0].model_title = std::string(100, 'T');
  // "DISSEMINATED FLAKE GRAPHITE" does not fit the name column, large amounts
  // take the exponent form.
  s.scopes[0].commodities.push_back(MakeSeries(39, {123456789.0, 2.5e-5}));
  const std::vector<std::string> lines = TextReport(s);
  for (const std::string& l : lines) EXPECT_LE(l.size(), 80u) << l;
  const std::string text = Joined(lines);
  EXPECT_NE(std::string::npos, text.find("ASSESSMENT AREA: " + std::string(50, 'X') +
                                         "\n                 " + std::string(30, 'Y') + "\n"));
  EXPECT_NE(std::string::npos,
            text.find("\n  " + std::string(78, 'T') + "\n  " + std::string(22, 'T') + "\n"));
  EXPECT_NE(
      std::string::npos,
      text.find(
          "\nDISSEMINATED FLAKE GRAPHITE\n"
          "               2.5e-05   2.5e-05   2.5e-05 1.235e+08 1.235e+08 6.173e+07  0.0000\n"));
}

TEST(TextReportTest, WrapBreaksAtBlanksAndNeverInsideACharacter) {
  EXPECT_EQ((std::vector<std::string>{"AB: one two", "    three"}),
            Wrap("AB: ", "one two three", 12));
  EXPECT_EQ((std::vector<std::string>{"AB: onetwoth", "    ree"}), Wrap("AB: ", "onetwothree", 12));
  // Six two-byte characters in lines of eight characters.
  EXPECT_EQ(
      (std::vector<std::string>{"AB: \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "    \xC3\xA9\xC3\xA9"}),
      Wrap("AB: ", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 8));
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
