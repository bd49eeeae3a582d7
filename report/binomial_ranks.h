#pragma once
// The exact equal-tailed ranks of the order-statistic interval of a quantile.
// Among n sorted values s_(1) <= ... <= s_(n), with B ~ Binomial(n, p) and
// p = num / den held exactly:
//
//   low  = max{k >= 1 : P(B <= k - 1) <= 1/40}
//   high = min{k <= n : P(B >= k) <= 1/40}
//
// each absent when no k qualifies. Each tail beyond an end holds at most
// 1/40, so [s_(low), s_(high)] covers the p-quantile of the distribution the
// values are drawn from with probability at least 95 %; a lone end is a
// one-sided bound at 97.5 %.
//
// The terms are computed from the one at the mode outward (lgamma in long
// double, then the ratio of neighbours in double, relative error below 1e-12
// for n < 5000) and summed in long double; a sum within a relative 1e-9 of
// 1/40 is decided again in integers, 40 * sum C(n, i) a^i b^(n-i) against
// d^n with p = a / d and b = d - a, so every rank is exact.

#include <optional>

namespace report {

struct RankInterval {
  std::optional<int> low;
  std::optional<int> high;
};

/// The ranks for n >= 1 values at p = num / den, 0 < num < den <= 100000;
/// both ends absent for arguments outside that.
RankInterval ExactRanks(int n, int num, int den);

/// The sign of P(B <= k) - 1 / inverse for B ~ Binomial(n, num / den), in
/// integers: -1, 0 or 1 (0 <= k <= n, 0 < num < den <= 100000, inverse >= 1).
int CompareLowerTail(int n, int k, int num, int den, int inverse);

}  // namespace report
