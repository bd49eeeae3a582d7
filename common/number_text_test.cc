/*
 * Runs the number grammar and its conversions over tables of texts with expected results, plus
 * single cases at the range ends. Many rows are chosen so that rounding the text to a float or
 * double first would give a different answer. The table loops print the text of a failing row,
 * because a failure reports the same source line for each row. The tests share no state and can
 * run in any order.
 */
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace common {
namespace {

// An incomplete exponent does not spoil the number before it: "1E+" gives 1, since the marker and
// sign are taken only once a digit follows. "1." gives 2 because the point counts, but "." gives 0
// for want of a digit.
TEST(NumberGrammar, PrefixLengths) {
  struct Case {
    const char* text;
    std::size_t len;
  } cases[] = {
      {"5", 1},    {"+5", 2},  {"-5", 2},   {"1.5D2", 5}, {"1.5d2", 5}, {".5", 2},  {"-.25E1", 6},
      {"1E39", 4}, {"1.", 2},  {"1.e3", 4}, {"12X", 2},   {"1E", 1},    {"1E+", 1}, {"1e-5x", 4},
      {"nan", 0},  {"inf", 0}, {"0x1A", 1}, {".", 0},     {"+", 0},     {"-.", 0},  {"", 0},
      {" 5", 0},   {"E5", 0},  {"1,2", 1},  {"3 ", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.len, NumberPrefixLength(c.text)) << c.text;
  }
  EXPECT_TRUE(IsNumber("-.25E1"));
  EXPECT_FALSE(IsNumber("12X"));
  // The empty text needs its own refusal: its prefix length 0 equals its size.
  EXPECT_FALSE(IsNumber(""));
  EXPECT_FALSE(IsNumber("infinity"));
}

TEST(NumberGrammar, ToFloatRoundsOnce) {
  EXPECT_EQ(5.0f, NumberToFloat("+5").value);
  EXPECT_EQ(150.0f, NumberToFloat("1.5D2").value);
  EXPECT_EQ(150.0f, NumberToFloat("1.5d2").value);
  EXPECT_EQ(0.5f, NumberToFloat(".5").value);
  EXPECT_EQ(-2.5f, NumberToFloat("-.25E1").value);
  EXPECT_EQ(0.1f, NumberToFloat("0.1").value);
  // Just above the midpoint of 1 and 1 + 2^-23: through a double it would tie
  // and round to 1.
  EXPECT_EQ(1.0f + 0x1p-23f, NumberToFloat("1.000000059604644775390625000001").value);
  // 1.00000006 lies just above the midpoint 1.0000000596, so it rounds up to 1 + 2^-23.
  EXPECT_EQ(1.00000012f, NumberToFloat("1.00000006").value);
  // 1E39 fits a double, so its magnitude there shows the overflow; 1E400 fits neither type and is
  // judged by its exponent's sign.
  EXPECT_TRUE(NumberToFloat("1E39").overflow);
  EXPECT_TRUE(NumberToFloat("-1E39").overflow);
  EXPECT_TRUE(NumberToFloat("1E400").overflow);
  // Rounds to the largest finite float, so it is still in range.
  EXPECT_FALSE(NumberToFloat("3.4028234E38").overflow);
  EXPECT_FALSE(NumberToFloat("1E-60").overflow);
  EXPECT_EQ(0.0f, NumberToFloat("1E-60").value);
  EXPECT_EQ(0.0f, NumberToFloat("1E-400").value);
}

TEST(NumberGrammar, WholeNumbersRoundFromExactText) {
  struct Case {
    const char* text;
    std::int64_t value;
  } cases[] = {
      {"2.5", 2},
      {"3.5", 4},
      {"-2.5", -2},
      {"-3.5", -4},
      {"2.5000001", 3},
      {"0.5", 0},
      {"1.5", 2},
      {"7.5", 8},
      {"6.5", 6},
      {"1E3", 1000},
      {"1.5D1", 15},
      {"+5", 5},
      {".49999999", 0},
      {"0", 0},
      {"-0", 0},
      {"32767.4", 32767},
      {"4.9999999999999999999999", 5},
  };
  for (const Case& c : cases) {
    const auto v = NumberToWhole(c.text, -32768, 32767);
    // Must stop the test here, since reading an empty optional on the next line would be
    // undefined.
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_EQ(c.value, *v) << c.text;
  }
  // A tie on the odd 32767 goes up to 32768, one past the limit. The tie at -32768.5 stays on the
  // even -32768 and is accepted.
  EXPECT_FALSE(NumberToWhole("32767.5", -32768, 32767));
  EXPECT_FALSE(NumberToWhole("40000", -32768, 32767));
  EXPECT_FALSE(NumberToWhole("-32768.6", -32768, 32767));
  EXPECT_TRUE(NumberToWhole("-32768.5", -32768, 32767));
  // A whole part of 31 digits is refused by its length, before it could overflow 64 bits.
  EXPECT_FALSE(NumberToWhole("1E30", -32768, 32767));
  EXPECT_EQ(2147483646, *NumberToWhole("2147483646", INT32_MIN, INT32_MAX));
  EXPECT_FALSE(NumberToWhole("2147483648", INT32_MIN, INT32_MAX));
}

// Zero is recognised before the sign is looked at, so "-0" lies within 0 to 1 while "-1E-50" does
// not. When the whole part equals a limit, one nonzero fraction digit puts the value beyond it, as
// in "9223372036854775807.5".
TEST(NumberGrammar, RangeChecksUseTheExactText) {
  struct Case {
    const char* text;
    std::int64_t lo, hi;
    bool within;
  } cases[] = {
      {"1", 0, 1, true},
      {"1.00000001", 0, 1, false},  // the nearest float is 1
      {"1.0000000000000000000000000001", 0, 1, false},
      {"0.99999999999", 0, 1, true},
      {"1.000", 0, 1, true},
      {".1E1", 0, 1, true},
      {"10E-1", 0, 1, true},
      {"0", 0, 1, true},
      {"-0", 0, 1, true},
      {"-0.0E5", 0, 1, true},
      {"1E-50", 0, 1, true},
      {"-1E-50", 0, 1, false},
      {"-0.00000001", 0, 1, false},
      {"1E39", 0, 1, false},
      {"-1", -1, -1, true},
      {"-1.00000001", -1, 0, false},
      {"-0.99999999", -1, 0, true},
      {"-2", -3, -2, true},
      {"-2.5", -3, -2, true},
      {"-1.5", -3, -2, false},
      {"9223372036854775807", 0, INT64_MAX, true},
      {"9223372036854775807.5", 0, INT64_MAX, false},
      {"-9223372036854775808", INT64_MIN, 0, true},
      {"-9223372036854775808.1", INT64_MIN, 0, false},
      {"1E18", 0, INT64_MAX, true},
      {"1E19", 0, INT64_MAX, false},
      {"-1E19", INT64_MIN, INT64_MAX, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.within, NumberWithin(c.text, c.lo, c.hi)) << c.text;
  }
}

TEST(NumberGrammar, NumericValueOfText) {
  EXPECT_EQ(0.25f, NumericValueOfText("  0.25").value);
  EXPECT_EQ(0.0f, NumericValueOfText("ABC").value);
  EXPECT_EQ(12.0f, NumericValueOfText("12X").value);
  EXPECT_EQ(-1.0f, NumericValueOfText("-1.0").value);
  EXPECT_TRUE(NumericValueOfText("9E99").overflow);
}

TEST(NumberGrammar, RealToIntegerHalvesToEven) {
  EXPECT_EQ(2, RoundHalfEven(2.5));
  EXPECT_EQ(4, RoundHalfEven(3.5));
  EXPECT_EQ(-2, RoundHalfEven(-2.5));
  EXPECT_EQ(3, RoundHalfEven(2.5000001));
  // Values beyond 64 bits are clamped, because converting them would be undefined.
  EXPECT_EQ(INT64_MAX, RoundHalfEven(1e30));
  EXPECT_EQ(INT64_MIN, RoundHalfEven(-1e30));
  EXPECT_EQ(0, RoundHalfEven(std::nan("")));
}

}  // namespace
}  // namespace common
