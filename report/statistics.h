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
//   p_none          (number of x_i equal to 0) / n: the probability that the
//                   commodity's amount is 0 (a tract with deposits can still
//                   hold none of a commodity that some deposit types lack)
//   p_none_low, p_none_high  its 95 % Wilson score interval, z = 1.96,
//                   p = p_none: (p + z^2/2n -/+ z sqrt(p (1 - p) / n +
//                   z^2/4n^2)) / (1 + z^2/n), and 0 and 1 exactly at p = 0
//                   and p = 1
//   p_mean_or_more  (number of x_i >= mean) / n
//   amount at q     s_(j), j = ceil((100 - Q) n / 100) in integers: the amount
//                   reached or exceeded with probability q (at least q n
//                   iterations reach it)
//   its interval    low = s_(l), high = s_(u) with the exact equal-tailed
//                   binomial ranks l and u of report/binomial_ranks.h, each
//                   absent when it does not exist. It is never clamped,
//                   because a clamped interval would no longer cover 95 %.
//
// The mean's interval is the normal approximation, whose coverage falls short
// of 95 % for small n and commodities that are mostly 0.

#include <array>
#include <optional>
#include <vector>

namespace report {

/// Below this many iterations the reports warn that the mean's normal
/// approximation interval may cover well under 95 %.
inline constexpr int kMeanIntervalWarningBelow = 1000;

/// The five levels, highest probability first.
inline constexpr std::array<int, 5> kLevels = {95, 90, 50, 10, 5};

/// The ranks (1-based) of a level amount and of its interval ends.
struct LevelRanks {
  int j = 0;
  std::optional<int> low;   ///< l, when it exists
  std::optional<int> high;  ///< u, when it exists
};

/// Ranks for level Q (1 to 99) among n >= 1 values.
LevelRanks RanksAtLevel(int n, int level);

/// The interval ranks l and u around the quantile at fraction p = num / den
/// (0 < p < 1) of n values, as above; used for the level amounts and for
/// chart bands. j is left 0.
LevelRanks IntervalRanks(int n, int num, int den);

/// The 95 % Wilson score interval of a proportion of `count` in n >= 1.
struct Proportion {
  double low = 0.0;
  double high = 1.0;
};
Proportion WilsonInterval(int count, int n);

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
  double p_none_low = 0.0, p_none_high = 1.0;
  double p_mean_or_more = 0.0;
  std::array<LevelAmount, kLevels.size()> at_least{};  ///< in kLevels order
};

/// The summary of `values` (iteration order) with `sorted` the same values in
/// ascending order. Both must hold the same n >= 1 values.
Summary Summarize(const std::vector<double>& values, const std::vector<double>& sorted);

}  // namespace report
