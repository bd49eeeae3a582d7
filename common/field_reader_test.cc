#include "common/field_reader.h"

#include <gtest/gtest.h>

namespace common {
namespace {

using Status = FieldReader::Status;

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
  EXPECT_EQ((std::vector<float>{1, 2}), ReadAllReals("  1  ,  2  \r\n"));
  // Empty fields and fields that are not numbers read as 0; a number prefix counts.
  EXPECT_EQ((std::vector<float>{1, 0, 2, 0, 12}), ReadAllReals("1,,2,NaN,12X"));
  EXPECT_EQ((std::vector<float>{150, 0.5f}), ReadAllReals("1.5D2 .5"));
}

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
