#include "report/statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace report {
namespace {

// The expected ranks: j = -(-(100 - Q) n // 100) in integers; l and u are the
// exact equal-tailed ranks from report/testdata/binomial_ranks.txt (written by
// bench/binomial_ranks_table.py in integers; binomial_ranks_test.cc checks
// every n against it). Worked by hand for n = 20, Q = 50: P(B <= 5) =
// 21700 / 2^20 = 0.0207 <= 1/40 < P(B <= 6) = 60460 / 2^20, so l = 6, and u = 15
// by symmetry; n = 2, Q = 90: P(B >= 2) = 0.01, P(B >= 1) = 0.19, so u = 2.
TEST(StatisticsTest, RanksOfTheLevelsAndTheirIntervals) {
  constexpr std::optional<int> kNone;
  struct Case {
    int n, level, j;
    std::optional<int> l, u;
  };
  const Case cases[] = {
      {1, 95, 1, kNone, kNone},     {1, 50, 1, kNone, kNone},
      {1, 5, 1, kNone, kNone},      {2, 95, 1, kNone, 2},
      {2, 90, 1, kNone, 2},         {2, 50, 1, kNone, kNone},
      {2, 10, 2, 1, kNone},         {2, 5, 2, 1, kNone},
      {3, 90, 1, kNone, 3},         {3, 10, 3, 1, kNone},
      {19, 50, 10, 5, 15},          {19, 10, 18, 14, kNone},
      {20, 95, 1, kNone, 4},        {20, 90, 2, kNone, 6},
      {20, 50, 10, 6, 15},          {20, 10, 18, 15, kNone},
      {20, 5, 19, 17, kNone},       {21, 95, 2, kNone, 4},
      {21, 5, 20, 18, kNone},       {40, 90, 4, 1, 9},
      {100, 90, 10, 5, 17},         {100, 50, 50, 40, 61},
      {100, 5, 95, 90, 100},        {400, 95, 20, 12, 30},
      {400, 5, 380, 371, 389},      {4999, 95, 250, 220, 282},
      {4999, 90, 500, 459, 543},    {4999, 50, 2500, 2430, 2570},
      {4999, 10, 4500, 4457, 4541}, {4999, 5, 4750, 4718, 4780},
  };
  for (const Case& c : cases) {
    const LevelRanks r = RanksAtLevel(c.n, c.level);
    EXPECT_EQ(c.j, r.j) << "n " << c.n << " Q " << c.level;
    EXPECT_EQ(c.l, r.low) << "n " << c.n << " Q " << c.level;
    EXPECT_EQ(c.u, r.high) << "n " << c.n << " Q " << c.level;
  }
}

// Expected ends from a one-off Python script with the textbook form
// (p + z^2/2n -/+ z sqrt(p (1 - p) / n + z^2/4n^2)) / (1 + z^2/n), z = 1.96,
// p = count / n, printed to ten digits; that form gives -1.2e-17 for 0 of 20,
// where the end is 0 exactly. By hand, 5 of 20: (0.25 + 0.04802 -/+ 0.20866)
// / 1.19208 = 0.11186, 0.46871.
TEST(StatisticsTest, WilsonIntervalOfAProportion) {
  struct Case {
    int count, n;
    double low, high;
  };
  const Case cases[] = {
      {0, 1, 0.0, 0.7934567085},
      {1, 1, 0.2065432915, 1.0},
      {0, 20, 0.0, 0.1611301255},
      {5, 20, 0.1118600528, 0.46870501},
      {20, 20, 0.8388698745, 1.0},
      {14, 1000, 0.008357497449, 0.02336224798},
      {190, 1000, 0.1668888677, 0.2154838095},
      {2500, 4999, 0.4862445871, 0.5139552993},
  };
  for (const Case& c : cases) {
    const Proportion p = WilsonInterval(c.count, c.n);
    EXPECT_NEAR(c.low, p.low, 1e-10) << c.count << " of " << c.n;
    EXPECT_NEAR(c.high, p.high, 1e-10) << c.count << " of " << c.n;
  }
  EXPECT_EQ(0.0, WilsonInterval(0, 7).low);
  EXPECT_EQ(1.0, WilsonInterval(7, 7).high);
}

std::vector<double> Sorted(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v;
}

struct Level {
  double amount;
  std::optional<double> low, high;
};

void ExpectLevels(const Summary& s, const std::vector<Level>& want) {
  const double q[] = {0.95, 0.9, 0.5, 0.1, 0.05};
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(q[i], s.at_least[i].probability);
    EXPECT_EQ(want[i].amount, s.at_least[i].amount) << "level " << i;
    EXPECT_EQ(want[i].low, s.at_least[i].low) << "level " << i;
    EXPECT_EQ(want[i].high, s.at_least[i].high) << "level " << i;
  }
}

// Expected values: worked by hand and checked with a one-off Python script
// that sums in iteration order in double as the definitions say (the printed
// repr of each double is pasted here).
TEST(StatisticsTest, OneIterationHasNoStandardError) {
  const std::vector<double> x = {7.25};
  const Summary s = Summarize(x, x);
  EXPECT_EQ(1, s.n);
  EXPECT_EQ(7.25, s.mean);
  EXPECT_EQ(0.0, s.sd);
  EXPECT_FALSE(s.mean_se || s.mean_low || s.mean_high);
  EXPECT_EQ(0.0, s.p_none);
  EXPECT_EQ(1.0, s.p_mean_or_more);
  ExpectLevels(s, std::vector<Level>(5, {7.25, std::nullopt, std::nullopt}));

  const std::vector<double> zero = {0.0};
  const Summary z = Summarize(zero, zero);
  EXPECT_EQ(1.0, z.p_none);
  EXPECT_EQ(1.0, z.p_mean_or_more);  // 0 >= 0
}

TEST(StatisticsTest, TwoIterations) {
  const std::vector<double> x = {3.0, 0.0};
  const Summary s = Summarize(x, Sorted(x));
  EXPECT_EQ(1.5, s.mean);
  EXPECT_EQ(2.1213203435596424, s.sd);  // sqrt(4.5)
  EXPECT_EQ(1.4999999999999998, s.mean_se);
  EXPECT_EQ(-1.4399999999999995, s.mean_low);
  EXPECT_EQ(4.4399999999999995, s.mean_high);
  EXPECT_EQ(0.5, s.p_none);
  EXPECT_EQ(0.5, s.p_mean_or_more);
  // j = 1, 1, 1, 2, 2; Q = 95 and 90 have u (2), Q = 10 and 5 have l (1).
  ExpectLevels(s, {{0.0, std::nullopt, 3.0},
                   {0.0, std::nullopt, 3.0},
                   {0.0, std::nullopt, std::nullopt},
                   {3.0, 0.0, std::nullopt},
                   {3.0, 0.0, std::nullopt}});
}

TEST(StatisticsTest, TwentyIterationsWithTiesAndZeros) {
  const std::vector<double> x = {0, 2.5, 0, 4, 4, 1, 12, 0, 4, 7, 2.5, 9, 0, 3, 4, 1, 15, 6, 0, 8};
  const Summary s = Summarize(x, Sorted(x));
  EXPECT_EQ(20, s.n);
  EXPECT_EQ(4.15, s.mean);  // 83 / 20
  EXPECT_EQ(4.2429508103379385, s.sd);
  EXPECT_EQ(0.9487526437103447, s.mean_se);
  EXPECT_EQ(2.2904448183277246, s.mean_low);
  EXPECT_EQ(6.009555181672276, s.mean_high);
  EXPECT_EQ(0.25, s.p_none);         // five zeros
  EXPECT_EQ(0.3, s.p_mean_or_more);  // 6, 7, 8, 9, 12, 15; the four 4s are below
  // sorted: 0 0 0 0 0 1 1 2.5 2.5 3 4 4 4 4 6 7 8 9 12 15
  // j = 1, 2, 10, 18, 19; l = -, -, 6, 15, 17; u = 4, 6, 15, -, -
  ExpectLevels(s, {{0.0, std::nullopt, 0.0},
                   {0.0, std::nullopt, 1.0},
                   {3.0, 1.0, 6.0},
                   {9.0, 6.0, std::nullopt},
                   {12.0, 8.0, std::nullopt}});
  EXPECT_EQ(10, s.at_least[2].ranks.j);
  EXPECT_EQ(6, s.at_least[2].ranks.low);
  EXPECT_EQ(15, s.at_least[2].ranks.high);
  EXPECT_NEAR(0.1118600528, s.p_none_low, 1e-10);  // Wilson, 5 of 20
  EXPECT_NEAR(0.46870501, s.p_none_high, 1e-10);
}

}  // namespace
}  // namespace report
