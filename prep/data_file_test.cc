#include "prep/data_file.h"

#include <gtest/gtest.h>

namespace prep {
namespace {

std::vector<Deposit> Parse(std::string_view text, int nvar, std::string* error = nullptr,
                           bool* header = nullptr) {
  std::vector<Deposit> kept;
  std::string message;
  const bool ok = ParseDataFile("GT.DAT", text, nvar, kept, &message, header);
  if (error != nullptr) *error = message;
  if (!ok) kept.clear();
  return kept;
}

TEST(PresenceMask, OneBitPerPositiveSlot) {
  std::array<float, kMaxVariables> v{};
  v[0] = 5.0f;
  v[1] = 0.3f;
  v[2] = -1.0f;
  v[9] = 1e-30f;
  EXPECT_EQ(1 + 2 + 512, PresenceMask(v));
}

TEST(ParseDataFile, KeepRule) {
  const std::vector<Deposit> kept = Parse(
      "Half,0.5,2.0,1.0\r\n"  // tonnage below 1: skipped
      "One,1.0,0,0.2\r\n"     // tonnage 1 and one grade: kept
      "Barren,5000,0,-1\r\n"  // no grade above 0: skipped
      "\"Big, North\",2E6,0.4,0\r\n"
      "Split,300\r\n0.1 0.2\r\n",  // a record over two lines, blank separated
      3);
  ASSERT_EQ(3u, kept.size());
  EXPECT_EQ(1.0f, kept[0].value[0]);
  EXPECT_EQ(1 + 4, kept[0].mask);
  EXPECT_EQ(2e6f, kept[1].value[0]);
  EXPECT_EQ(1 + 2, kept[1].mask);
  EXPECT_EQ(0.2f, kept[2].value[2]);
  EXPECT_EQ(7, kept[2].mask);
  EXPECT_EQ(0.0f, kept[2].value[3]);  // slots beyond NVAR stay 0
}

TEST(ParseDataFile, EmptyFieldsReadAsZero) {
  const std::vector<Deposit> kept = Parse("A,100,,0.5\nB, 200 , ,0.7\n", 3);
  ASSERT_EQ(2u, kept.size());
  EXPECT_EQ(0.0f, kept[0].value[1]);
  EXPECT_EQ(5, kept[0].mask);
  EXPECT_EQ(5, kept[1].mask);
}

TEST(ParseDataFile, FieldsThatAreNotNumbersAreRefused) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"A,100,N/A,0.5\n", "GT.DAT: LINE 1, FIELD 3 IS NOT A NUMBER: \"N/A\""},
      {"A,100,0.5,0.1\nB,17O0000,0.2,0.1\n",
       "GT.DAT: LINE 2, FIELD 2 IS NOT A NUMBER: \"17O0000\""},
      // A record over two lines: its grades count from the second line's start.
      {"A,100,0.5,0.1\nB,300\n0.1 NaN\n", "GT.DAT: LINE 3, FIELD 2 IS NOT A NUMBER: \"NaN\""},
      // Only line 1 can be a header.
      {"A,100,0.5,0.1\nNAME,TONNAGE,CU,AU\n",
       "GT.DAT: LINE 2, FIELD 2 IS NOT A NUMBER: \"TONNAGE\""},
      // A line 1 with a number among its tonnage and grades is the first
      // deposit, so a damaged value in it is refused, not dropped.
      {"NAME,100,CU,AU\nA,100,0.5,0.1\n", "GT.DAT: LINE 1, FIELD 3 IS NOT A NUMBER: \"CU\""},
      {"First,1O00000,0.5,0.1\nA,100,0.5,0.1\n",
       "GT.DAT: LINE 1, FIELD 2 IS NOT A NUMBER: \"1O00000\""},
      {"First,1O00000,,0.1\nA,100,0.5,0.1\n",
       "GT.DAT: LINE 1, FIELD 2 IS NOT A NUMBER: \"1O00000\""},
      {"NAME,TONNAGE,CU,0\nA,100,0.5,0.1\n",
       "GT.DAT: LINE 1, FIELD 2 IS NOT A NUMBER: \"TONNAGE\""},
  };
  for (const Case& c : cases) {
    std::string error;
    bool header = true;
    EXPECT_TRUE(Parse(c.text, 3, &error, &header).empty()) << c.text;
    EXPECT_EQ(c.error, error);
    EXPECT_FALSE(header) << c.text;
  }
}

TEST(ParseDataFile, AHeaderRowIsSkippedWholeLine) {
  // Line 1 is a header when none of its tonnage and grade fields is a number
  // (an empty field is none), whatever its number of fields; a quoted name
  // and blanks inside the names do not matter.
  for (const char* header_line :
       {"NAME,TONNAGE,CU %,AU %\r\n", "\"Name, site\",Mt\r\n", "DEPOSIT,TONNES,CU,AU,AG,EXTRA\r\n",
        "NAME,TONNAGE,,AU\r\n", "NAME,,CU\r\n", "NAME,TONNAGE\r\n"}) {
    bool header = false;
    std::string error;
    const std::vector<Deposit> kept =
        Parse(std::string(header_line) + "A,100,0.5,0.1\r\nB,200,0,0.3\r\n", 3, &error, &header);
    ASSERT_EQ(2u, kept.size()) << header_line << error;
    EXPECT_TRUE(header) << header_line;
    EXPECT_EQ(100.0f, kept[0].value[0]);
    EXPECT_EQ(0.1f, kept[0].value[2]);
    EXPECT_EQ(1 + 4, kept[1].mask);
  }
}

TEST(ParseDataFile, FirstLinesThatAreRecords) {
  // No header: every record is read, and the flag says so.
  struct Case {
    const char* text;
    std::size_t kept;
  };
  const Case cases[] = {
      {"A,100,0.5,0.1\nB,200,0,0.3\n", 2},
      {"A,100,,\nB,200,0,0.3\n", 1},         // read as a deposit, then skipped by the keep rule
      {"A\n100,0.5,0.1\nB,200,0,0.3\n", 2},  // a name alone: the record goes on
      {"A,0,0.5,0.1\nB,200,0,0.3\n", 1},
  };
  for (const Case& c : cases) {
    bool header = true;
    std::string error;
    EXPECT_EQ(c.kept, Parse(c.text, 3, &error, &header).size()) << c.text << error;
    EXPECT_FALSE(header) << c.text;
  }
}

TEST(ParseDataFile, Refusals) {
  std::string error;
  EXPECT_TRUE(Parse("A,100,0.5\nB,200\n", 2, &error).empty());
  EXPECT_EQ("GT.DAT: ENDS EARLY", error);
  EXPECT_TRUE(Parse("A,100,0.5\n\n", 2, &error).empty());  // a blank line starts a record
  EXPECT_EQ("GT.DAT: ENDS EARLY", error);
  EXPECT_TRUE(Parse("A,0.5,0.5\nB,10,0\n", 2, &error).empty());
  EXPECT_EQ("GT.DAT: NO DEPOSIT KEPT", error);
  EXPECT_TRUE(Parse("", 2, &error).empty());
  EXPECT_EQ("GT.DAT: NO DEPOSIT KEPT", error);
  EXPECT_TRUE(Parse("A,1E39,0.5\n", 2, &error).empty());
  EXPECT_EQ("GT.DAT: VALUE 1E39 IS TOO LARGE", error);
}

TEST(ParseDataFile, AtMost500KeptDeposits) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += "D,100,0.5\n";
  for (int i = 0; i < 30; ++i) text += "Skipped,0.5,0.5\n";  // read without harm
  std::string error;
  EXPECT_EQ(500u, Parse(text, 2, &error).size()) << error;
  EXPECT_TRUE(Parse(text + "Kept,100,0.5\n", 2, &error).empty());
  EXPECT_EQ("GT.DAT: MORE THAN 500 DEPOSITS KEPT", error);
}

}  // namespace
}  // namespace prep
