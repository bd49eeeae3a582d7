#pragma once
// The exceedance curve of one commodity, P(X >= x) against x, drawn from the
// sorted amounts s_(1) <= ... <= s_(n) of a scope.
//
// For each distinct positive amount v, with first rank a and last rank b,
// P(X >= v) = (n - a + 1) / n and P(X > v) = (n - b) / n: the curve is a step
// function with a riser at v from the first to the second. The polyline runs
// through the top and the bottom of each kept riser, so it starts at the
// smallest positive amount at probability 1 - p_none. The amount s_(j) of a
// level q lies on its riser at height q exactly (j = ceil(n (1 - q)) puts q
// between (n - j) / n and (n - j + 1) / n), so the risers of the level ranks
// are always kept and the curve passes through every level point.
//
// Thinning keeps at most `max_points` / 2 risers: the first, the last, those
// of the given ranks, and the rest evenly spaced among the distinct amounts.
// Between two kept risers the line goes straight from the bottom of the one to
// the top of the next; with nothing skipped that is the step itself.
//
// The 95 % band: at the bottom of each kept riser (level p = b / n) the
// order-statistic interval of the quantile at p, s_(l) to s_(u), where both
// ends exist.

#include <vector>

namespace report {

struct CurvePoint {
  double x = 0.0;  ///< amount
  double y = 0.0;  ///< probability of at least the amount
};

struct BandRow {
  double y = 0.0;
  double low = 0.0, high = 0.0;
};

struct ExceedanceCurve {
  std::vector<CurvePoint> points;  ///< in increasing x
  std::vector<BandRow> band;       ///< in decreasing y
};

/// The curve of `sorted` (ascending, at least one value); `exact_ranks` are
/// 1-based ranks whose risers must be kept. No points when no amount is positive.
ExceedanceCurve MakeExceedanceCurve(const std::vector<double>& sorted,
                                    const std::vector<int>& exact_ranks, int max_points = 500);

}  // namespace report
