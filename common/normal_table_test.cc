/*
 * Tests the table parser on text built in memory: the same numbers in three layouts must give
 * equal columns, and each broken text must give its exact message. Table() builds a text that
 * parses when it has 101 rows; the tests then shorten, extend or edit it so that a chosen check
 * refuses it.
 */
#include "common/normal_table.h"

#include <gtest/gtest.h>

#include <string>

namespace common {
namespace {

// 101 rows with p = (r + 1) / 103 and z = r - 50, in the given layout.
std::string Table(int rows, const char* pair_sep, const char* row_sep) {
  std::string s;
  for (int r = 0; r < rows; ++r) {
    s += std::to_string((r + 1) / 103.0) + pair_sep + std::to_string(r - 50) + row_sep;
  }
  return s;
}

TEST(NormalTable, ThreeLayoutsReadAlike) {
  NormalTable a, b, c;
  std::string error;
  ASSERT_TRUE(ParseNormalTable("TNTABLE.DAT", Table(101, ",", "\r\n"), a, &error)) << error;
  ASSERT_TRUE(ParseNormalTable("TNTABLE.DAT", Table(101, "\r\n", "\r\n"), b, &error)) << error;
  // The last row ends in a blank too, and neither it nor the added line ends may count as a 203rd
  // field.
  ASSERT_TRUE(ParseNormalTable("TNTABLE.DAT", Table(101, " ", " ") + "\n\n  ", c, &error)) << error;
  EXPECT_EQ(a.p, b.p);
  EXPECT_EQ(a.z, b.z);
  EXPECT_EQ(a.p, c.p);
  EXPECT_EQ(a.z, c.z);
  EXPECT_EQ(-50.0f, a.z[0]);
  EXPECT_EQ(50.0f, a.z[100]);
  EXPECT_EQ(0.009709f, a.p[0]);  // to_string keeps six decimals
}

// A bad field ends the parse at once, so the "x" case reports its field although it has 101 rows.
TEST(NormalTable, RefusalsNameTheFileAndProblem) {
  struct Case {
    std::string contents;
    std::string error;
  } cases[] = {
      {"", "TNTABLE.DAT: FILE IS EMPTY"},
      {" \r\n", "TNTABLE.DAT: FILE IS EMPTY"},
      {"0.1,-1\r\n0.5,0\r\n0.9,1\r\n", "TNTABLE.DAT: 3 ROWS, 101 NEEDED"},
      {Table(102, ",", "\r\n"), "TNTABLE.DAT: 102 ROWS, 101 NEEDED"},
      {Table(101, ",", "\r\n") + "0.5", "TNTABLE.DAT: ODD NUMBER OF VALUES (203), PAIRS NEEDED"},
      {"0.1,x\r\n" + Table(100, ",", "\r\n"),
       "TNTABLE.DAT: LINE 1, FIELD 2 IS NOT A NUMBER: \"x\""},
      {"0.1,,\r\n", "TNTABLE.DAT: LINE 1, FIELD 2 IS NOT A NUMBER: \"\""},
      {"nan,1\r\n", "TNTABLE.DAT: LINE 1, FIELD 1 IS NOT A NUMBER: \"nan\""},
      {"0.1,1E39\r\n", "TNTABLE.DAT: VALUE 1E39 IS TOO LARGE"},
      // Fields are counted within their line; a number prefix is not a number.
      {Table(5, ",", "\r\n") + "0.5 0.1X\r\n",
       "TNTABLE.DAT: LINE 6, FIELD 2 IS NOT A NUMBER: \"0.1X\""},
  };
  for (const Case& c : cases) {
    NormalTable t;
    std::string error;
    EXPECT_FALSE(ParseNormalTable("TNTABLE.DAT", c.contents, t, &error));
    EXPECT_EQ(c.error, error);
  }
}

TEST(NormalTable, ColumnsMustAscendAndProbabilitiesStayInside) {
  std::string base = Table(101, ",", "\r\n");
  NormalTable t;
  std::string error;
  // Row 7's normal value repeats row 6's.
  std::string flat = base;
  // Old and new text are both 6 characters long, so only the value changes. -44 belongs to r = 6,
  // which is row 7; the comma and line end make the search match a whole field.
  flat.replace(flat.find(",-44\r\n"), 6, ",-45\r\n");
  EXPECT_FALSE(ParseNormalTable("TNTABLE.DAT", flat, t, &error));
  EXPECT_EQ("TNTABLE.DAT: NORMAL VALUES DO NOT ASCEND AT ROW 7", error);
  // 1 itself is outside the range, as both bounds are excluded.
  std::string one = "1" + base.substr(base.find(','));
  EXPECT_FALSE(ParseNormalTable("TNTABLE.DAT", one, t, &error));
  EXPECT_EQ("TNTABLE.DAT: PROBABILITY OF ROW 1 IS NOT BETWEEN 0 AND 1", error);
  std::string down = base;
  // 0.5 passes the range check in row 1, but row 2 holds 2/103, about 0.019417, which is lower.
  down.replace(0, base.find(','), "0.5");
  EXPECT_FALSE(ParseNormalTable("TNTABLE.DAT", down, t, &error));
  EXPECT_EQ("TNTABLE.DAT: PROBABILITIES DO NOT ASCEND AT ROW 2", error);
}

}  // namespace
}  // namespace common
