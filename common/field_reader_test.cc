/*
 * Feeds short literal texts to the reader and checks the values, the statuses and the reported
 * line and field numbers. Successive reads on one reader depend on each other, since each starts
 * where the one before stopped; ASSERT is used where a failed read would make the later checks
 * meaningless.
 */
#include "common/field_reader.h"

#include <gtest/gtest.h>

namespace common {
namespace {

using Status = FieldReader::Status;

// Stops at the first read that fails, so a refused field shows up as a vector that is too short.
std::vector<float> ReadAllReals(std::string_view text) {
  FieldReader r(text);
  std::vector<float> out;
  float v;
  while (!r.AtEnd() && r.ReadReal(v) == Status::kOk) out.push_back(v);
  return out;
}

TEST(FieldReader, NumbersSeparatedByBlanksCommasAndLineEnds) {
  EXPECT_EQ((std::vector<float>{1, 2, 3, 4}), ReadAllReals("1 2,3\r\n4\r\n"));
  EXPECT_EQ((std::vector<float>{1, 2, 3, 4}), ReadAllReals("1 2,3\n4"));
  // Blanks around a comma belong to that one separator, and those before the line end add no empty
  // field.
  EXPECT_EQ((std::vector<float>{1, 2}), ReadAllReals("  1  ,  2  \r\n"));
  // An empty field reads as 0.
  EXPECT_EQ((std::vector<float>{1, 0, 2}), ReadAllReals("1,,2"));
  // D marks an exponent just as E does: 1.5D2 is 1.5 times 100.
  EXPECT_EQ((std::vector<float>{150, 0.5f}), ReadAllReals("1.5D2 .5"));
}

// A field that is not wholly a number is refused, with the line and the field
// within the line where it begins.
TEST(FieldReader, FieldsThatAreNotNumbers) {
  struct Case {
    std::string text;
    int good;  // fields read before the bad one
    std::string line;
  };
  const Case cases[] = {
      {"8X337.48438", 0, "F: LINE 1, FIELD 1 IS NOT A NUMBER: \"8X337.48438\""},
      {"1,2\r\n3 17O0000", 3, "F: LINE 2, FIELD 2 IS NOT A NUMBER: \"17O0000\""},
      {"1\n2\n  NaN  ,4", 2, "F: LINE 3, FIELD 1 IS NOT A NUMBER: \"NaN\""},
      {"1\r2,,inf", 3, "F: LINE 2, FIELD 3 IS NOT A NUMBER: \"inf\""},
      {"5,-,6", 1, "F: LINE 1, FIELD 2 IS NOT A NUMBER: \"-\""},
      {"0x10", 0, "F: LINE 1, FIELD 1 IS NOT A NUMBER: \"0x10\""},
      {"1.5E", 0, "F: LINE 1, FIELD 1 IS NOT A NUMBER: \"1.5E\""},
  };
  for (const Case& c : cases) {
    FieldReader r(c.text);
    // Starting from -1 shows, where no good field comes first, that the refused read itself set
    // the 0.
    float v = -1.0f;
    for (int i = 0; i < c.good; ++i) ASSERT_EQ(Status::kOk, r.ReadReal(v)) << c.text;
    EXPECT_EQ(Status::kNotANumber, r.ReadReal(v)) << c.text;
    EXPECT_EQ(0.0f, v);
    EXPECT_EQ(c.line, r.NotANumberLine("F"));
  }
  std::int64_t w = -1;
  FieldReader ints("3X");
  EXPECT_EQ(Status::kNotANumber, ints.ReadWhole(w, 0, 9));
  EXPECT_EQ(0, w);
}

// Text fields count too, and a quoted text's line ends count on.
TEST(FieldReader, LinesAndFieldsOfMixedRecords) {
  FieldReader r("\"A, B\",1\r\n\"C\r\nD\" 2 3\nE");
  std::string s;
  float v;
  ASSERT_EQ(Status::kOk, r.ReadText(s));
  EXPECT_EQ(1, r.last_line());
  EXPECT_EQ(1, r.last_field_number());
  ASSERT_EQ(Status::kOk, r.ReadReal(v));
  EXPECT_EQ(2, r.last_field_number());
  ASSERT_EQ(Status::kOk, r.ReadText(s));
  EXPECT_EQ("C\r\nD", s);
  EXPECT_EQ(2, r.last_line());
  // What follows the closing quote on its line (" 2 3") is dropped.
  EXPECT_EQ(Status::kNotANumber, r.ReadReal(v));
  EXPECT_EQ("F: LINE 4, FIELD 1 IS NOT A NUMBER: \"E\"", r.NotANumberLine("F"));
}

// The line end goes with the 5, so nothing is left for a second read. 1E39 lies above the largest
// 4-byte real, about 3.4E38; 7.5 is a tie and goes to the even 8.
TEST(FieldReader, PastEndAndOverflow) {
  FieldReader r("5\r\n");
  float v;
  EXPECT_EQ(Status::kOk, r.ReadReal(v));
  EXPECT_EQ(Status::kPastEnd, r.ReadReal(v));
  FieldReader big("1E39");
  EXPECT_EQ(Status::kOverflow, big.ReadReal(v));
  std::int64_t w;
  FieldReader ints("7.5,40000");
  EXPECT_EQ(Status::kOk, ints.ReadWhole(w, -32768, 32767));
  EXPECT_EQ(8, w);
  EXPECT_EQ(Status::kOverflow, ints.ReadWhole(w, -32768, 32767));
}

TEST(FieldReader, TextFields) {
  // Covers trailing blanks, a comma within quotes, blanks within a title, and blanks between a
  // closing quote and its comma.
  FieldReader r("MOD7.GT\r\n  MOD7.PAR  \r\n\"TEST, QUOTED\"\r\nplain title here,2\r\n\"A\"  ,B");
  std::string s;
  ASSERT_EQ(Status::kOk, r.ReadText(s));
  EXPECT_EQ("MOD7.GT", s);
  ASSERT_EQ(Status::kOk, r.ReadText(s));
  EXPECT_EQ("MOD7.PAR", s);
  ASSERT_EQ(Status::kOk, r.ReadText(s));
  EXPECT_EQ("TEST, QUOTED", s);
  ASSERT_EQ(Status::kOk, r.ReadText(s));
  EXPECT_EQ("plain title here", s);
  std::int64_t n;
  ASSERT_EQ(Status::kOk, r.ReadWhole(n, -32768, 32767));
  EXPECT_EQ(2, n);
  ASSERT_EQ(Status::kOk, r.ReadText(s));
  EXPECT_EQ("A", s);
  ASSERT_EQ(Status::kOk, r.ReadText(s));
  EXPECT_EQ("B", s);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(Status::kPastEnd, r.ReadText(s));
}

TEST(FieldReader, Lines) {
  // The form feed must survive, as only line ends are removed; the last line has none and is still
  // read.
  FieldReader r("one\r\ntwo\n\fthree");
  std::string s;
  r.ReadLine(s);
  EXPECT_EQ("one", s);
  r.ReadLine(s);
  EXPECT_EQ("two", s);
  r.ReadLine(s);
  EXPECT_EQ("\fthree", s);
  EXPECT_TRUE(r.AtEnd());
}

}  // namespace
}  // namespace common
