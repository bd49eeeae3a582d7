#include "report/exceedance_curve.h"

#include <gtest/gtest.h>

#include <vector>

namespace report {
namespace {

TEST(ExceedanceCurveTest, SmallSampleIsTheExactStepFunction) {
  // n = 5: P(X >= 2) = 3/5, P(X > 2) = P(X >= 5) = 1/5, P(X > 5) = 0.
  const ExceedanceCurve c = MakeExceedanceCurve({0, 0, 2, 2, 5}, {1, 3, 5});
  ASSERT_EQ(4u, c.points.size());
  EXPECT_EQ(2.0, c.points[0].x);
  EXPECT_EQ(0.6, c.points[0].y);  // 1 - p_none
  EXPECT_EQ(2.0, c.points[1].x);
  EXPECT_EQ(0.2, c.points[1].y);
  EXPECT_EQ(5.0, c.points[2].x);
  EXPECT_EQ(0.2, c.points[2].y);
  EXPECT_EQ(5.0, c.points[3].x);
  EXPECT_EQ(0.0, c.points[3].y);
  EXPECT_TRUE(c.band.empty());  // too few iterations for both interval ends anywhere

  EXPECT_TRUE(MakeExceedanceCurve({0, 0}, {1}).points.empty());
}

TEST(ExceedanceCurveTest, BandIsTheOrderStatisticIntervalAtEachRiser) {
  std::vector<double> sorted;
  for (int i = 1; i <= 100; ++i) sorted.push_back(i);
  const ExceedanceCurve c = MakeExceedanceCurve(sorted, {});
  EXPECT_EQ(200u, c.points.size());
  // Below the riser of rank k the level is p = k / n; for n = 100 the exact
  // ranks of report/testdata/binomial_ranks.txt (integer arithmetic):
  // k = 50 (p = 0.5): l = 40, u = 61; k = 10 (p = 0.1): l = 5, u = 17.
  int found = 0;
  for (const BandRow& b : c.band) {
    if (b.y == 0.5) {
      EXPECT_EQ(40.0, b.low);
      EXPECT_EQ(61.0, b.high);
      ++found;
    }
    if (b.y == 0.9) {
      EXPECT_EQ(5.0, b.low);
      EXPECT_EQ(17.0, b.high);
      ++found;
    }
  }
  EXPECT_EQ(2, found);
  for (std::size_t i = 1; i < c.band.size(); ++i) EXPECT_LT(c.band[i].y, c.band[i - 1].y);
}

// Every kept riser must be exact: for each level rank j the curve holds the
// riser at s_(j) spanning the level's probability q.
void ExpectThroughLevels(const ExceedanceCurve& c, const std::vector<double>& sorted,
                         const std::vector<int>& levels) {
  const int n = static_cast<int>(sorted.size());
  for (int level : levels) {
    const int j = ((100 - level) * n + 99) / 100;
    const double q = level / 100.0, x = sorted[j - 1];
    bool through = false;
    for (std::size_t i = 0; i + 1 < c.points.size(); ++i) {
      through |= c.points[i].x == x && c.points[i + 1].x == x && c.points[i].y >= q &&
                 c.points[i + 1].y <= q;
    }
    EXPECT_TRUE(through) << "level " << level;
  }
}

TEST(ExceedanceCurveTest, ThinnedToAtMost500PointsAndExactAtTheLevels) {
  const std::vector<int> levels = {95, 90, 50, 10, 5};
  const int n = 4999;
  for (const int tie : {1, 7}) {  // all distinct, then runs of 7 equal amounts
    std::vector<double> sorted(500, 0.0);
    for (int i = 500; i < n; ++i) sorted.push_back(1.5 * (1 + (i - 500) / tie));
    std::vector<int> ranks;
    for (int level : levels) ranks.push_back(((100 - level) * n + 99) / 100);
    const ExceedanceCurve c = MakeExceedanceCurve(sorted, ranks);
    EXPECT_LE(c.points.size(), 500u);
    EXPECT_GE(c.points.size(), 480u);
    EXPECT_EQ(1.5, c.points.front().x);
    EXPECT_EQ((n - 500) / static_cast<double>(n), c.points.front().y);
    EXPECT_EQ(sorted.back(), c.points.back().x);
    EXPECT_EQ(0.0, c.points.back().y);
    for (std::size_t i = 1; i < c.points.size(); ++i) {
      EXPECT_GE(c.points[i].x, c.points[i - 1].x);
      EXPECT_LE(c.points[i].y, c.points[i - 1].y);
    }
    ExpectThroughLevels(c, sorted, {50, 10, 5});  // 95 and 90 fall on zeros here
  }
}

}  // namespace
}  // namespace report
