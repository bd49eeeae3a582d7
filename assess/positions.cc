/*
 * Computes the column positions that the rows of a report read, once over all n values and once
 * over those from position f on. Both public functions call Positions with a flag that changes
 * only rows 21 and 22 of the conditional table. Row j is stored at index j - 1.
 */
#include "assess/positions.h"

#include <algorithm>
#include <cmath>

#include "common/tables.h"

namespace assess {
namespace {

// Added before the floor, this rounds a fractional position up and leaves a whole one alone: with
// n = 10, 1.5 becomes 2.4999 and gives 2, while 1 becomes 1.9999 and gives 1.
constexpr float kRoundUp = 0.9999f;
constexpr float kRow21 = 0.975f;
constexpr float kRow22 = 0.99f;

std::int16_t Floor(double x) { return static_cast<std::int16_t>(std::floor(x)); }

std::int16_t AtMost(std::int16_t value, int n) {
  return value > n ? static_cast<std::int16_t>(n) : value;
}

enum class Report { kModel, kTotals };

PositionTables Positions(int n, int f, Report report) {
  PositionTables t;
  const double positive = static_cast<double>(n) - f + 1;
  const double before = static_cast<double>(f) - 1;
  const double round_up = kRoundUp;
  t.unconditional[0] = 1;
  t.conditional[0] = static_cast<std::int16_t>(f);
  for (int j = 2; j <= common::kReportSteps; ++j) {
    const float fraction = static_cast<float>(static_cast<double>(j - 1) / common::kReportSteps);
    t.conditional[static_cast<std::size_t>(j) - 1] =
        AtMost(Floor(positive * fraction + before + round_up), n);
    t.unconditional[static_cast<std::size_t>(j) - 1] =
        AtMost(Floor(static_cast<double>(n) * fraction + round_up), n);
  }
  // No cap is needed here while f lies in 1 to n: positive is then at least 1, which keeps both
  // sums below n + 1.
  if (report == Report::kModel) {
    t.conditional[20] = Floor(positive * 975 / 1000 + before + round_up);
    t.conditional[21] = Floor(positive * 99 / 100 + before + round_up);
  } else {
    // For n = 4999 and f = 800, positive is 4200: the float constant gives 4895, the exact 975 /
    // 1000 gives 4894.
    t.conditional[20] = Floor(positive * kRow21 + before + round_up);
    t.conditional[21] = Floor(positive * kRow22 + before + round_up);
  }
  t.unconditional[20] = AtMost(Floor(static_cast<double>(n) * kRow21 + round_up), n);
  t.unconditional[21] = AtMost(Floor(static_cast<double>(n) * kRow22 + round_up), n);
  t.unconditional[22] = static_cast<std::int16_t>(n);
  t.conditional[22] = static_cast<std::int16_t>(n);
  return t;
}

}  // namespace

PositionTables ModelPositions(int n, int first_positive) {
  return Positions(n, first_positive, Report::kModel);
}

PositionTables TotalsPositions(int n, int first_positive) {
  return Positions(n, first_positive, Report::kTotals);
}

}  // namespace assess
