/*
 * Pins the exact text the output formats produce, comparing whole strings so that the sign
 * position, trailing blanks and padding count as much as the digits. The cases sit on the edges of
 * each rule: the last value in fixed form beside the first in exponent form, exact halves beside
 * values just under one, and numbers that only just fit a field. Plain numbers come first, then
 * pictures, then print zones. The tests share no state, so they can run in any order.
 */
#include "common/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace common {
namespace {

// The first character is a blank or "-" and the last is a blank, so 7 takes three characters and
// -12 takes four.
TEST(PlainFormat, Integers) {
  EXPECT_EQ(" 7 ", PlainInt(7));
  EXPECT_EQ("-12 ", PlainInt(-12));
  EXPECT_EQ(" 0 ", PlainInt(0));
  EXPECT_EQ("-32768 ", PlainInt(-32768));
}

// Fixed form ends where more than seven places would be needed on either side of the point.
// 9999999 fills seven places and stays fixed, while 10000000 needs eight and turns into 1E+07.
// Below 1, 1e-7 just fits as .0000001, but 1.5e-7 would need eight decimals and so gets an
// exponent. 12345678 is exact as a float, yet only seven digits are shown, rounded to
// 1.234568E+07.
TEST(PlainFormat, SingleReals) {
  EXPECT_EQ(" 100 ", PlainReal(100.0f));
  EXPECT_EQ(" 2.5 ", PlainReal(2.5f));
  EXPECT_EQ(" .5 ", PlainReal(0.5f));
  EXPECT_EQ("-.25 ", PlainReal(-0.25f));
  EXPECT_EQ(" .0001 ", PlainReal(0.0001f));
  EXPECT_EQ(" 0 ", PlainReal(0.0f));
  EXPECT_EQ(" 1000000 ", PlainReal(1000000.0f));
  EXPECT_EQ(" 9999999 ", PlainReal(9999999.0f));
  EXPECT_EQ(" 1E+07 ", PlainReal(10000000.0f));
  EXPECT_EQ(" 1.234568E+07 ", PlainReal(12345678.0f));
  EXPECT_EQ(" .0000001 ", PlainReal(1e-7f));
  EXPECT_EQ(" 1.5E-07 ", PlainReal(1.5e-7f));
  EXPECT_EQ(" .1 ", PlainReal(0.1f));  // 0.100000001490116... has 7 digits 1000000
  EXPECT_EQ(" .9 ", PlainReal(0.9f));
  EXPECT_EQ(" .9999999 ", PlainReal(0.99999994f));
  EXPECT_EQ(" 4.656613E-10 ", PlainReal(4.656612875E-10f));
  EXPECT_EQ("-1.5E+10 ", PlainReal(-1.5e10f));
  EXPECT_EQ(" 123.4567 ", PlainReal(123.4567f));
}

TEST(PlainFormat, TrimmedRealsForMessages) {
  EXPECT_EQ("1E+12", PlainRealTrimmed(1e12f));
  EXPECT_EQ("-2.5", PlainRealTrimmed(-2.5f));
  EXPECT_EQ(".5", PlainRealTrimmed(0.5f));
  EXPECT_EQ("0", PlainRealTrimmed(0.0f));
}

// With 16 digits the switch moves up: 1e15 has 16 digits and stays fixed, 1e16 has 17 and is
// written with "D".
TEST(PlainFormat, DoubleReals) {
  EXPECT_EQ(" .5 ", PlainDouble(0.5));
  EXPECT_EQ(" 1D+16 ", PlainDouble(1e16));
  EXPECT_EQ(" 1000000000000000 ", PlainDouble(1e15));
  EXPECT_EQ(" .1 ", PlainDouble(0.1));
}

// The digits worked out by hand from the values' binary expansions:
// 0.305 is 0.30499999999999999334..., 1.005 is 1.00499999999999989...,
// 0.2f is 0.200000003 (and no shorter text reads back to it).
TEST(PlainFormat, ShortestAndFixedDecimals) {
  // The shorter notation is expected: 1e6 takes five characters as "1e+06" against seven in full,
  // while 1234567 is shorter without an exponent. 0.30000001 and 0.3 are the same float, so the
  // short text is right for both.
  const struct {
    float value;
    const char* text;
  } shortest[] = {{0.2f, "0.2"},           {1e-05f, "1e-05"},
                  {1234567.0f, "1234567"}, {1e6f, "1e+06"},
                  {-0.25f, "-0.25"},       {0.0f, "0"},
                  {0.30000001f, "0.3"},    {3.4028235e38f, "3.4028235e+38"}};
  for (const auto& c : shortest) EXPECT_EQ(c.text, ShortestReal(c.value)) << c.text;
  const struct {
    double value;
    int decimals;
    const char* text;
  } fixed[] = {{0.305, 2, "0.30"}, {-1.005, 2, "-1.00"},    {2.5, 2, "2.50"},
               {0.0, 2, "0.00"},   {12.345678, 2, "12.35"}, {0.994, 0, "1"}};
  for (const auto& c : fixed) EXPECT_EQ(c.text, FixedDecimals(c.value, c.decimals)) << c.text;
}

// Covers padding on the left, overflow and rounding carries. 1000 needs four positions in "###",
// so it comes out whole behind "%". 0.999999 rounded to five decimals carries into the integer
// part and gives 1.00000.
TEST(Picture, NumericFields) {
  EXPECT_EQ("0.5000", FormatPicture("#.####", {0.5}));
  EXPECT_EQ("N= %1000", FormatPicture("N= ###", {1000.0}));
  EXPECT_EQ("N=  12", FormatPicture("N= ###", {12.0}));
  EXPECT_EQ("    7", FormatPicture("#####", {7.0}));
  EXPECT_EQ("          0.50000", FormatPicture("###########.#####", {0.5}));
  EXPECT_EQ("         -0.25000", FormatPicture("###########.#####", {-0.25}));
  EXPECT_EQ("          1.00000", FormatPicture("###########.#####", {0.999999f}));
  // Rounded from the exact binary value: 0.125 is a half, away from zero.
  EXPECT_EQ("0.13", FormatPicture("#.##", {0.125}));
  EXPECT_EQ("-0.13", FormatPicture("##.##", {-0.125}));
  // A nine-digit whole number a float cannot hold shows as the float it is.
  EXPECT_EQ("  123456792.000",
            FormatPicture("###########.###", {static_cast<double>(123456789.0f)}));
  EXPECT_EQ("MEAN NUMBER OF DEPOSITS=      3.500",
            FormatPicture("MEAN NUMBER OF DEPOSITS=#######.###", {3.5}));
  // The integer position holds "0" only when free; "-" takes a position.
  EXPECT_EQ("-0.5", FormatPicture("##.#", {-0.5}));
  // The single position goes to the sign, so the 0 is dropped; -1.5 needs two positions and
  // therefore overflows.
  EXPECT_EQ("-.5", FormatPicture("#.#", {-0.5}));
  EXPECT_EQ("%-1.5", FormatPicture("#.#", {-1.5}));
  EXPECT_EQ("PROB(N)=0.2500000", FormatPicture("PROB(N)=#.#######", {0.25}));
  EXPECT_EQ("PROB(N)=1.0000000", FormatPicture("PROB(N)=#.#######", {1.0}));
}

// Infinity and NaN have no decimal digits, so they appear as words; in a picture they count as not
// fitting and take the "%".
TEST(Formats, ValuesBeyondEveryRangeDoNotThrow) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(" INF ", PlainReal(inf));
  EXPECT_EQ("-INF ", PlainReal(-inf));
  EXPECT_EQ("%INF", FormatPicture("###.##", {static_cast<double>(inf)}));
  EXPECT_EQ("%NAN", FormatPicture("###.##", {std::nan("")}));
}

TEST(Picture, TextAndItemsRunningOut) {
  EXPECT_EQ("\f", FormatPicture("!", {std::string("\f")}));
  // The text before the second field is still copied, but nothing from that field on, so " C" is
  // missing.
  EXPECT_EQ("A=  1 B= ", FormatPicture("A= ## B= ## C", {1.0}));
  EXPECT_EQ("", FormatPicture("###", {}));
  EXPECT_EQ("   1    2", FormatPicture("####  ###", {1.0, 2.0}));
}

// From length 3, 11 blanks reach 14; from 14, a full 14 more are added; from 13, one is enough.
TEST(Zones, NextZone) {
  std::string line = " 2 ";
  NextZone(line);
  EXPECT_EQ(14u, line.size());
  NextZone(line);
  EXPECT_EQ(28u, line.size());  // at a zone start, a whole zone of blanks
  std::string full(13, 'x');
  NextZone(full);
  EXPECT_EQ(14u, full.size());
}

}  // namespace
}  // namespace common
