#pragma once
// Summary statistics of one commodity in one scope, over the n amounts of the
// iterations x_1 ... x_n (in iteration order) and the same sorted ascending,
// s_(1) <= ... <= s_(n). For a level Q (95, 90, 50, 10 or 5), q = Q / 100 and
// p = (100 - Q) / 100 in double:
//
//   mean            (x_1 + ... + x_n) / n, summed in iteration order
//   sd              sqrt(sum (x_i - mean)^2 / (n - 1)), a second pass; 0 for n = 1
//   mean_se         sd / sqrt(n); mean_low, mean_high = mean -/+ 1.96 mean_se
//                   (all three absent for n = 1)
//   p_none          (number of x_i equal to 0) / n
//   p_mean_or_more  (number of x_i >= mean) / n
//   amount at q     s_(j), j = ceil((100 - Q) n / 100) in integers: the amount
//                   reached or exceeded with probability q (at least q n
//                   iterations reach it)
//   its interval    m = n p, h = 1.96 sqrt(n p (1 - p)); low = s_(l) with
//                   l = floor(m - h), absent when m - h < 1; high = s_(u) with
//                   u = ceil(m + h) + 1, absent when u > n. The order-statistic
//                   interval of the quantile with the normal approximation to
//                   the binomial; it is never clamped, because a clamped
//                   interval would no longer cover 95 %.

#include <array>
#include <optional>
#include <vector>

namespace report {

/// The five levels, highest probability first.
inline constexpr std::array<int, 5> kLevels = {95, 90, 50, 10, 5};

/// The ranks (1-based) of a level amount and of its interval ends.
struct LevelRanks {
  int j = 0;
  std::optional<int> low;   ///< l; absent when m - h < 1
  std::optional<int> high;  ///< u; absent when u > n
};

/// Ranks for level Q (1 to 99) among n >= 1 values.
LevelRanks RanksAtLevel(int n, int level);

/// The interval ranks l and u around the quantile at fraction p (0 < p < 1)
/// of n values, as above; used for the level amounts and for chart bands.
LevelRanks IntervalRanks(int n, double p);

struct LevelAmount {
  double probability = 0.0;  ///< q
  double amount = 0.0;       ///< s_(j)
  std::optional<double> low, high;
  LevelRanks ranks;
};

struct Summary {
  int n = 0;
  double mean = 0.0;
  double sd = 0.0;
  std::optional<double> mean_se, mean_low, mean_high;
  double p_none = 0.0;
  double p_mean_or_more = 0.0;
  std::array<LevelAmount, kLevels.size()> at_least{};  ///< in kLevels order
};

/// The summary of `values` (iteration order) with `sorted` the same values in
/// ascending order. Both must hold the same n >= 1 values.
Summary Summarize(const std::vector<double>& values, const std::vector<double>& sorted);

}  // namespace report
