/*
 * Builds the step curve of exceedance probability from sorted amounts. Equal positive amounts are
 * first merged into risers that remember their rank range, then a set picks the risers to keep,
 * and the last loop turns them into points and band rows. The set is ordered by index, which gives
 * rising amounts and falling probabilities.
 */
#include "report/exceedance_curve.h"

#include <algorithm>
#include <set>

#include "report/statistics.h"

namespace report {
namespace {

struct Riser {
  double value;
  int first, last;  // 1-based ranks
};

}  // namespace

ExceedanceCurve MakeExceedanceCurve(const std::vector<double>& sorted,
                                    const std::vector<int>& exact_ranks, int max_points) {
  ExceedanceCurve curve;
  const int n = static_cast<int>(sorted.size());
  std::vector<Riser> risers;
  for (int r = 1; r <= n; ++r) {
    const double v = sorted[r - 1];
    // Zeros make no riser but still count in the ranks: {0, 0, 2, 2, 5} gives ranks 3 to 4 for 2
    // and 5 to 5 for 5.
    if (!(v > 0.0)) continue;
    if (!risers.empty() && risers.back().value == v) {
      risers.back().last = r;
    } else {
      risers.push_back({v, r, r});
    }
  }
  if (risers.empty()) return curve;

  const int d = static_cast<int>(risers.size());
  const int budget = std::max(2, max_points / 2);
  std::set<int> kept;  // indices into risers
  if (d <= budget) {
    for (int i = 0; i < d; ++i) kept.insert(i);
  } else {
    kept.insert(0);
    kept.insert(d - 1);
    for (int rank : exact_ranks) {
      const auto it = std::lower_bound(risers.begin(), risers.end(), rank,
                                       [](const Riser& r, int k) { return r.last < k; });
      // A rank that falls on a zero finds the first riser, whose range starts later, and is
      // skipped.
      if (it != risers.end() && it->first <= rank)
        kept.insert(static_cast<int>(it - risers.begin()));
    }
    // At least 2, or even - 1 would divide by zero.
    const int even = std::max(2, budget - static_cast<int>(kept.size()));
    for (int i = 0; i < even; ++i) {
      kept.insert(static_cast<int>(static_cast<long long>(i) * (d - 1) / (even - 1)));
    }
  }

  const double nn = n;
  for (int i : kept) {
    const Riser& r = risers[i];
    const double top = (n - r.first + 1) / nn;
    const double bottom = (n - r.last) / nn;
    curve.points.push_back({r.value, top});
    curve.points.push_back({r.value, bottom});
    // The first riser's top gets a band row too, if zeros lie below it.
    if (i == *kept.begin() && r.first > 1) {
      const LevelRanks at = IntervalRanks(n, r.first - 1, n);
      if (at.low && at.high) curve.band.push_back({top, sorted[*at.low - 1], sorted[*at.high - 1]});
    }
    if (r.last < n) {
      const LevelRanks at = IntervalRanks(n, r.last, n);
      if (at.low && at.high) {
        curve.band.push_back({bottom, sorted[*at.low - 1], sorted[*at.high - 1]});
      }
    }
  }
  return curve;
}

}  // namespace report
