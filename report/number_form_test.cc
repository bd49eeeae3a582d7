/*
 * Pins the number texts exactly: shortest forms that read back to the same value, and rounded
 * forms at the points where Readable changes its layout.
 */
#include "report/number_form.h"

#include <gtest/gtest.h>

namespace report {
namespace {

TEST(NumberFormTest, ShortestRoundTrip) {
  EXPECT_EQ("0.1", ShortestFloat(0.1f));
  // The exponent form wins by length, 5 characters against 7.
  EXPECT_EQ("1e+06", ShortestFloat(1e6f));
  EXPECT_EQ("1234567", ShortestFloat(1234567.0f));
  EXPECT_EQ("3.4028235e+38", ShortestFloat(3.4028235e38f));
  EXPECT_EQ("0", ShortestFloat(0.0f));
  // The float 0.1 widened: 0.100000001490116119384765625 exactly.
  EXPECT_EQ("0.10000000149011612", ShortestDouble(static_cast<double>(0.1f)));
  EXPECT_EQ("0.95", ShortestDouble(0.95));
  EXPECT_EQ("4.4399999999999995", ShortestDouble(4.4399999999999995));
  EXPECT_EQ("1e+21", ShortestDouble(1e21));
}

TEST(NumberFormTest, RoundedForReading) {
  EXPECT_EQ("1.235e+06", Significant(1234567.0, 4));
  EXPECT_EQ("123.5", Significant(123.45678, 4));
  EXPECT_EQ("0.5", Significant(0.5, 4));
  EXPECT_EQ("0", Significant(0.0, 4));
  EXPECT_EQ("0.2500", Fixed(0.25, 4));
  EXPECT_EQ("1.0000", Fixed(1.0, 4));

  EXPECT_EQ("1 235 000", Readable(1234567.0, " "));
  EXPECT_EQ("1 000", Readable(999.96, " "));  // rounds up into the next digit
  EXPECT_EQ("999.9", Readable(999.94, " "));
  EXPECT_EQ("12.35", Readable(12.3456, " "));
  EXPECT_EQ("12", Readable(12.0, " "));
  EXPECT_EQ("0.001235", Readable(0.0012345678, " "));
  // Exponent -5 is below the -4 limit, so the exponent form stays.
  EXPECT_EQ("1.235e-05", Readable(0.000012345678, " "));
  // Exponent 14 is the last written out in full; 1e15 below keeps its exponent and its trailing
  // zeros.
  EXPECT_EQ("999 900 000 000 000", Readable(999.9e12, " "));
  EXPECT_EQ("1.000e+15", Readable(1e15, " "));
  EXPECT_EQ("0", Readable(0.0, " "));
  // The sign is left out of the digit grouping.
  EXPECT_EQ("-2,500", Readable(-2500.0, ","));
}

}  // namespace
}  // namespace report
