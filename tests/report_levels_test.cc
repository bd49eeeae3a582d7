// The level amounts of kestonr are rows of the classic printouts: for every
// iteration count an area can have, the rank j of each level is the
// unconditional position of the totals printout's 5 %, 10 %, 50 %, 90 % or
// 95 % row (rows 2, 3, 11, 19 and 20).

#include <gtest/gtest.h>

#include "assess/positions.h"
#include "report/statistics.h"

namespace {

TEST(ReportLevelsTest, RanksAreTheTotalsPrintoutRows) {
  const int rows[] = {2, 3, 11, 19, 20};  // for Q = 95, 90, 50, 10, 5
  for (int n = 1; n <= 4999; ++n) {
    const assess::PositionTables positions = assess::TotalsPositions(n, 1);
    for (int i = 0; i < 5; ++i) {
      ASSERT_EQ(positions.unconditional[rows[i] - 1], report::RanksAtLevel(n, report::kLevels[i]).j)
          << "n " << n << ", Q " << report::kLevels[i];
    }
  }
}

}  // namespace
