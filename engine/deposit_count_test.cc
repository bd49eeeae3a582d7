/*
 * Checks BuildCountTable against hand-worked probabilities and CountDraw against the linear scan.
 * Tables come from Build, where a p0 of -1 leaves P[0] to the quantiles and a p0 of 0 or more
 * fixes it and rescales the other entries. Worked fractions are compared within a tolerance, while
 * draws and the rescaling are compared exactly, because a single rounding can move a draw to the
 * next count.
 */
#include "engine/deposit_count.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/deposit_count_reference.h"

namespace engine {
namespace {

CountProbabilities Build(std::vector<std::int16_t> q, float p0, bool* ok = nullptr) {
  CountProbabilities table;
  table.fill(-7.0f);  // entries above the last quantile must stay untouched
  const bool built = BuildCountTable(static_cast<int>(q.size()), q.data(), p0, table);
  if (ok) *ok = built;
  return table;
}

// Reads one entry past `want`, so the table must have room above the listed counts.
void ExpectTable(const CountProbabilities& table, std::initializer_list<double> want) {
  std::size_t n = 0;
  for (double p : want) {
    EXPECT_NEAR(p, table[n], 2e-7) << "N = " << n;
    ++n;
  }
  EXPECT_EQ(-7.0f, table[n]) << "entry above the last quantile";
}

TEST(DepositCountTest, WorkedExamples) {
  ExpectTable(Build({1, 2, 4}, -1.0f), {1.0 / 15, 7.0 / 30, 3.0 / 10, 1.0 / 5, 1.0 / 5});
  // Fixing P[0] at 0.5 scales the rest by 0.5 / (14/15) = 15/28, so 7/30 becomes 1/8.
  ExpectTable(Build({1, 2, 4}, 0.5f), {0.5, 1.0 / 8, 9.0 / 56, 3.0 / 28, 3.0 / 28});
  ExpectTable(Build({0, 0, 3}, -1.0f), {17.0 / 30, 2.0 / 15, 2.0 / 15, 1.0 / 6});
  ExpectTable(Build({2, 2, 2}, -1.0f), {0.04, 0.04, 0.92});
  // Five quantiles 1,2,4,6,9 with p0 = 0.25: the rest is scaled by 0.75 / (14/15).
  const double f = 45.0 / 56;
  ExpectTable(Build({1, 2, 4, 6, 9}, 0.25f),
              {0.25, (7.0 / 30) * f, 0.3 * f, 0.2 * f, 0.1125 * f, 0.025 * f,
               (0.0125 + 0.04 / 6) * f, 0.04 / 3 * f, 0.04 / 3 * f, (0.04 / 6 + 0.01) * f});
}

TEST(DepositCountTest, AllZeroQuantiles) {
  bool ok = false;
  const CountProbabilities table = Build({0, 0, 0}, -1.0f, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(1.0f, table[0]);
  // The sum 1.0 does not exceed u = 1.0, so 0 comes from the fallback to `last`.
  EXPECT_EQ(0, DrawCountLinear(table, 0, 1.0f));
  for (int n : {3, 5, 9}) {
    std::vector<std::int16_t> zeros(static_cast<std::size_t>(n), 0);
    for (float p0 : {0.0f, 0.3f, 1.0f}) {
      Build(zeros, p0, &ok);
      EXPECT_FALSE(ok) << n << " quantiles, p0 " << p0;
    }
  }
}

TEST(DepositCountTest, FixedZeroProbabilityOfZero) {
  const CountProbabilities plain = Build({1, 2, 4}, -1.0f);
  const CountProbabilities fixed = Build({1, 2, 4}, 0.0f);
  EXPECT_EQ(0.0f, fixed[0]);
  // The difference and its reciprocal are each rounded to float. The comparison below is exact, so
  // both roundings count.
  const float factor = static_cast<float>(1.0 / static_cast<float>(1.0 - plain[0]));
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(static_cast<float>(double(plain[n]) * factor), fixed[n]);
}

TEST(DepositCountTest, StrictDraw) {
  const CountProbabilities table = Build({1, 2, 4}, -1.0f);
  const float after_one = table[0] + table[1];
  // 1/15 + 7/30 lands exactly on 0.3f, which lets the draws below test a tie.
  EXPECT_EQ(0.3f, after_one);
  EXPECT_EQ(1, DrawCountLinear(table, 4, 0.25f));
  EXPECT_EQ(2, DrawCountLinear(table, 4, 0.3f));  // equal to the running sum: next count
  EXPECT_EQ(1, DrawCountLinear(table, 4, std::nextafter(0.3f, 0.0f)));
  EXPECT_EQ(0, DrawCountLinear(table, 4, 4.656612875E-10f));
}

TEST(DepositCountTest, SumBelowOneDrawsLastQuantile) {
  const CountProbabilities table = Build({0, 5, 10, 20, 40}, -1.0f);
  float sum = 0.0f;
  for (int n = 0; n <= 40; ++n) sum = sum + table[n];
  EXPECT_LT(sum, 1.0f);
  // No running sum exceeds 1.0, so both draws fall back to the last quantile.
  EXPECT_EQ(40, DrawCountLinear(table, 40, 1.0f));
  EXPECT_EQ(40, CountDraw(table, 40).Draw(1.0f));
}

TEST(DepositCountTest, SearchDrawEqualsLinearDraw) {
  const std::vector<std::vector<std::int16_t>> quantile_sets = {
      {1, 2, 4}, {0, 0, 3}, {0, 5, 10, 20, 40}, {100, 250, 499}, {3, 3, 3, 7, 8, 8, 20, 100, 499}};
  for (const auto& q : quantile_sets) {
    for (float p0 : {-1.0f, 0.0f, 0.25f}) {
      const CountProbabilities table = Build(q, p0);
      const int last = q.back();
      const CountDraw draw(table, last);
      // Every running sum and its float neighbours, then a sweep of (0, 1].
      std::vector<float> us = {4.656612875E-10f, 1.0f};
      float sum = 0.0f;
      for (int n = 0; n <= last; ++n) {
        sum = sum + table[n];
        // A strict and a non-strict comparison differ only where u equals a running sum, so an
        // error there could slip through an even sweep.
        us.insert(us.end(), {sum, std::nextafter(sum, 0.0f), std::nextafter(sum, 2.0f)});
      }
      for (int i = 1; i <= 20000; ++i) us.push_back(static_cast<float>(i / 20000.0));
      for (float u : us) ASSERT_EQ(DrawCountLinear(table, last, u), draw.Draw(u)) << u;
    }
  }
}

}  // namespace
}  // namespace engine
