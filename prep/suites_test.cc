#include "prep/suites.h"

#include <gtest/gtest.h>

namespace prep {
namespace {

Deposit Row(float tonnage, float cu, float au) {
  Deposit d;
  d.value[0] = tonnage;
  d.value[1] = cu;
  d.value[2] = au;
  d.mask = 1 + (cu > 0 ? 2 : 0) + (au > 0 ? 4 : 0);
  return d;
}

TEST(Suites, OrderByDescendingMaskKeepsFileOrderWithinAMask) {
  // Masks 3, 7, 5, 7 in the file: copper only, both, gold only, both.
  std::vector<Deposit> rows = {Row(10, 1, 0), Row(20, 1, 1), Row(30, 0, 1), Row(40, 2, 2)};
  OrderDeposits(rows);
  ASSERT_EQ(4u, rows.size());
  EXPECT_EQ(7, rows[0].mask);
  EXPECT_EQ(20.0f, rows[0].value[0]);
  EXPECT_EQ(7, rows[1].mask);
  EXPECT_EQ(40.0f, rows[1].value[0]);
  EXPECT_EQ(5, rows[2].mask);
  EXPECT_EQ(3, rows[3].mask);

  std::vector<Suite> suites;
  std::string error;
  ASSERT_TRUE(FormSuites("GT.DAT", rows, suites, &error));
  ASSERT_EQ(3u, suites.size());
  EXPECT_EQ(0, suites[0].first);
  EXPECT_EQ(1, suites[0].last);
  EXPECT_EQ(0.5f, suites[0].proportion);
  EXPECT_EQ(5, suites[1].mask);
  EXPECT_EQ(0.25f, suites[1].proportion);
  EXPECT_EQ(3, suites[2].mask);
  EXPECT_EQ(0.25f, suites[2].proportion);
}

TEST(Suites, SingleDepositIsOneSuiteOfProportionOne) {
  std::vector<Deposit> rows = {Row(10, 1, 0)};
  OrderDeposits(rows);
  std::vector<Suite> suites;
  std::string error;
  ASSERT_TRUE(FormSuites("GT.DAT", rows, suites, &error));
  ASSERT_EQ(1u, suites.size());
  EXPECT_EQ(1.0f, suites[0].proportion);
}

TEST(Suites, ProportionIsTheSinglePrecisionQuotient) {
  std::vector<Deposit> rows = {Row(1, 1, 1), Row(1, 1, 0), Row(1, 1, 0)};
  std::vector<Suite> suites;
  std::string error;
  ASSERT_TRUE(FormSuites("GT.DAT", rows, suites, &error));
  EXPECT_EQ(1.0f / 3.0f, suites[0].proportion);
  EXPECT_EQ(2.0f / 3.0f, suites[1].proportion);
}

TEST(Suites, NineteenSuitesAtMost) {
  std::vector<Deposit> rows;
  for (int mask = 21; mask >= 3; --mask) {
    Deposit d;
    d.mask = mask;
    rows.push_back(d);
  }
  std::vector<Suite> suites;
  std::string error;
  EXPECT_TRUE(FormSuites("GT.DAT", rows, suites, &error));
  EXPECT_EQ(19u, suites.size());
  Deposit d;
  d.mask = 2;
  rows.push_back(d);
  EXPECT_FALSE(FormSuites("GT.DAT", rows, suites, &error));
  EXPECT_EQ("GT.DAT: MORE THAN 19 SUITES", error);
}

TEST(MeanProducts, AverageOfProductsOverTheSuiteOnly) {
  const std::vector<Deposit> rows = {Row(2, 3, 0), Row(4, 5, 0), Row(100, 1, 1)};
  const Suite suite{0, 1, 3, 0.0f};
  const Matrix m = MeanProducts(rows, suite);
  EXPECT_EQ((2.0f * 3 + 4 * 5) / 2, m[0][1]);
  EXPECT_EQ(m[0][1], m[1][0]);
  EXPECT_EQ((4.0f + 16) / 2, m[0][0]);
  EXPECT_EQ(0.0f, m[0][2]);  // an absent slot
  EXPECT_EQ(0.0f, m[9][9]);
}

TEST(MeanProducts, SumRunsInFloatsInRowOrder) {
  // Tonnage squares 2^24, 1, 1: in this order each 1 is lost to rounding
  // (2^24 + 1 is a tie, kept even at 2^24) and the mean is 2^24 / 3 as a float,
  // 5592405.5; the other way round the sum is 2^24 + 2 and the mean 5592406.
  const Suite suite{0, 2, 1, 0.0f};
  const std::vector<Deposit> large_first = {Row(4096, 0, 0), Row(1, 0, 0), Row(1, 0, 0)};
  EXPECT_EQ(5592405.5f, MeanProducts(large_first, suite)[0][0]);
  const std::vector<Deposit> large_last = {Row(1, 0, 0), Row(1, 0, 0), Row(4096, 0, 0)};
  EXPECT_EQ(5592406.0f, MeanProducts(large_last, suite)[0][0]);
}

TEST(CheckMeanProducts, NamesTheLargestValueOfTheOverflowingPair) {
  // Suite 2's grade square, (-3E19)^2 = 9E38, passes the 4-byte range (its
  // deposit has the grade absent); suite 1's values square to at most 4E36.
  const std::vector<Deposit> rows = {Row(1000, 2e18f, 0), Row(1000, -3e19f, 0)};
  const std::vector<Suite> suites = {Suite{0, 0, 3, 0.5f}, Suite{1, 1, 1, 0.5f}};
  const std::vector<Matrix> products = {MeanProducts(rows, suites[0]),
                                        MeanProducts(rows, suites[1])};
  std::string error;
  EXPECT_FALSE(CheckMeanProducts("GT.DAT", rows, suites, products, &error));
  EXPECT_EQ("GT.DAT: VALUE -3E+19 IS TOO LARGE", error);
  error.clear();
  EXPECT_TRUE(CheckMeanProducts("GT.DAT", rows, {suites[0]}, {products[0]}, &error));
  EXPECT_EQ("", error);
}

}  // namespace
}  // namespace prep
