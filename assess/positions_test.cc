/*
 * Checks the position tables against rows worked out by hand, then compares the two printouts at n
 * = 4999 for every possible number of positive values. Tables are compared as whole vectors where
 * possible, so a mismatch shows all 23 rows. Index 20 is row 21 and index 21 is row 22.
 */
#include "assess/positions.h"

#include <gtest/gtest.h>

#include <vector>

namespace assess {
namespace {

std::vector<int> AsVector(const std::array<std::int16_t, kReportRows>& rows) {
  return std::vector<int>(rows.begin(), rows.end());
}

// For n = 4999 a 5 % step is 249.95, so each of the 19 steps rounds up to a multiple of 250. The
// last rows come from 4874.025, 4949.01 and n itself.
std::vector<int> StepsOf250() {
  std::vector<int> want = {1};
  for (int j = 1; j <= 19; ++j) want.push_back(250 * j);
  want.insert(want.end(), {4875, 4950, 4999});
  return want;
}

// With f = 1 the conditional formula reduces to the unconditional one, so one list serves both
// tables.
TEST(PositionsTest, TenIterations) {
  const std::vector<int> want = {1, 1, 1, 2, 2, 3, 3, 4,  4,  5,  5, 6,
                                 6, 7, 7, 8, 8, 9, 9, 10, 10, 10, 10};
  EXPECT_EQ(want, AsVector(ModelPositions(10, 1).unconditional));
  EXPECT_EQ(want, AsVector(ModelPositions(10, 1).conditional));
  EXPECT_EQ(want, AsVector(TotalsPositions(10, 1).unconditional));
}

TEST(PositionsTest, FullSizeAllPositive) {
  for (const PositionTables& t : {ModelPositions(4999, 1), TotalsPositions(4999, 1)}) {
    EXPECT_EQ(StepsOf250(), AsVector(t.unconditional));
    EXPECT_EQ(StepsOf250(), AsVector(t.conditional));
  }
}

// Positions 61 to 100 hold 40 positive values, so 5 % is 2 positions counted from 60. Row 21 is 60
// + 39, and row 22 rounds 60 + 39.6 up to 100.
TEST(PositionsTest, HundredIterationsFirstPositive61) {
  const PositionTables t = TotalsPositions(100, 61);
  std::vector<int> up = {1};
  for (int j = 1; j <= 19; ++j) up.push_back(5 * j);
  up.insert(up.end(), {98, 99, 100});
  std::vector<int> cp = {61};
  for (int j = 1; j <= 19; ++j) cp.push_back(60 + 2 * j);
  cp.insert(cp.end(), {99, 100, 100});
  EXPECT_EQ(up, AsVector(t.unconditional));
  EXPECT_EQ(cp, AsVector(t.conditional));
}

TEST(PositionsTest, SinglesAndNoPositive) {
  const PositionTables one = TotalsPositions(1, 1);
  for (int j = 0; j < kReportRows; ++j) {
    EXPECT_EQ(1, one.unconditional[j]);
    EXPECT_EQ(1, one.conditional[j]);
  }
  // One positive iteration of 40: every conditional row is position 40.
  const PositionTables last = TotalsPositions(40, 40);
  for (int j = 0; j < kReportRows; ++j) EXPECT_EQ(40, last.conditional[j]) << j;
}

TEST(PositionsTest, Row21DiffersOnlyForMultiplesOf40From4200) {
  // With m positive values of n = 4999, the totals' float 0.975 (0.97500002)
  // crosses to the next position exactly when m x 0.975 is whole and m >= 4200.
  for (int m = 1; m <= 4999; ++m) {
    // The m positive values end the column: m = 4999 starts at 1, m = 1 at 4999.
    const int first = 4999 - m + 1;
    const PositionTables model = ModelPositions(4999, first);
    const PositionTables totals = TotalsPositions(4999, first);
    const bool differs = m % 40 == 0 && m >= 4200;
    // The largest multiple of 40 that still agrees is 4160, where the float product plus 0.9999
    // stays just below 4057.
    EXPECT_EQ(model.conditional[20] + (differs ? 1 : 0), totals.conditional[20]) << m;
    EXPECT_EQ(model.conditional[21], totals.conditional[21]) << m;
    EXPECT_EQ(AsVector(model.unconditional), AsVector(totals.unconditional));
  }
}

}  // namespace
}  // namespace assess
