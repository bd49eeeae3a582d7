#pragma once
// Report row positions in a sorted column of n values whose first value above
// 0 is at position f (n when there is none). Row 1 is the smallest value, rows
// 2 to 20 the 5 % to 95 % points, rows 21 and 22 the 97.5 % and 99 % points,
// row 23 the largest. With fr = float((j - 1) / 20) and the float constants
// 0.9999, 0.975 and 0.99, every sum and product formed in double:
//   unconditional(j) = floor(n fr + 0.9999), at most n;
//   conditional(j)   = floor((n - f + 1) fr + (f - 1) + 0.9999), at most n.
// Rows 21 and 22 of the conditional table differ between the two printouts:
// the model printout uses (n - f + 1) x 975 / 1000 and x 99 / 100, the totals
// printout the float constants 0.975 and 0.99 (the results part when the
// number of positive values is a multiple of 40 from 4200 to 4960).

#include <array>
#include <cstdint>

namespace assess {

inline constexpr int kReportRows = 23;

struct PositionTables {
  std::array<std::int16_t, kReportRows> unconditional{};
  std::array<std::int16_t, kReportRows> conditional{};
};

/// Positions of the model results printout.
PositionTables ModelPositions(int n, int first_positive);
/// Positions of the area totals printout.
PositionTables TotalsPositions(int n, int first_positive);

}  // namespace assess
