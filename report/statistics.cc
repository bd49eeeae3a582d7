#include "report/statistics.h"

#include <cmath>
#include <map>
#include <tuple>

#include "report/binomial_ranks.h"

namespace report {
namespace {

// The normal quantile of a two-sided 95 % interval.
constexpr double kZ95 = 1.96;

}  // namespace

LevelRanks IntervalRanks(int n, int num, int den) {
  // The ranks depend on (n, num, den) alone, and a report asks for the same
  // few again for every commodity, scope and chart point: each is worked out
  // once per thread.
  thread_local std::map<std::tuple<int, int, int>, RankInterval> known;
  auto [it, fresh] = known.try_emplace({n, num, den});
  if (fresh) it->second = ExactRanks(n, num, den);
  LevelRanks ranks;
  ranks.low = it->second.low;
  ranks.high = it->second.high;
  return ranks;
}

Proportion WilsonInterval(int count, int n) {
  Proportion p;
  if (n < 1 || count < 0 || count > n) return p;
  const double z2 = kZ95 * kZ95;
  const double share = static_cast<double>(count) / n;
  const double center = share + z2 / (2.0 * n);
  const double half = kZ95 * std::sqrt(share * (1.0 - share) / n + z2 / (4.0 * n * n));
  const double scale = 1.0 + z2 / n;
  // The ends at 0 and 1 are exact; the formula's rounding would move them.
  p.low = count == 0 ? 0.0 : (center - half) / scale;
  p.high = count == n ? 1.0 : (center + half) / scale;
  return p;
}

LevelRanks RanksAtLevel(int n, int level) {
  LevelRanks ranks = IntervalRanks(n, 100 - level, 100);
  // ceil(a / 100) for a > 0 in integers, so that no rounding of n p moves j.
  ranks.j = ((100 - level) * n + 99) / 100;
  return ranks;
}

Summary Summarize(const std::vector<double>& values, const std::vector<double>& sorted) {
  Summary s;
  s.n = static_cast<int>(values.size());
  if (s.n == 0) return s;
  const double n = s.n;

  double sum = 0.0;
  int zeros = 0;
  for (double x : values) {
    sum += x;
    zeros += x == 0.0;
  }
  s.mean = sum / n;

  double squares = 0.0;
  int at_least_mean = 0;
  for (double x : values) {
    const double d = x - s.mean;
    squares += d * d;
    at_least_mean += x >= s.mean;
  }
  if (s.n > 1) {
    s.sd = std::sqrt(squares / (n - 1.0));
    const double se = s.sd / std::sqrt(n);
    s.mean_se = se;
    s.mean_low = s.mean - kZ95 * se;
    s.mean_high = s.mean + kZ95 * se;
  }
  s.p_none = zeros / n;
  const Proportion none = WilsonInterval(zeros, s.n);
  s.p_none_low = none.low;
  s.p_none_high = none.high;
  s.p_mean_or_more = at_least_mean / n;

  for (std::size_t i = 0; i < kLevels.size(); ++i) {
    LevelAmount& a = s.at_least[i];
    a.probability = kLevels[i] / 100.0;
    a.ranks = RanksAtLevel(s.n, kLevels[i]);
    a.amount = sorted[a.ranks.j - 1];
    if (a.ranks.low) a.low = sorted[*a.ranks.low - 1];
    if (a.ranks.high) a.high = sorted[*a.ranks.high - 1];
  }
  return s;
}

}  // namespace report
