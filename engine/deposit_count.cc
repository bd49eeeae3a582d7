/*
 * Turns the quantiles of a deposit count into a probability table and draws counts from it.
 * BuildCountTable spreads the mass between neighbouring quantiles and can then force the
 * probability of zero; CountDraw turns the finished table into running sums once, and Draw
 * searches them. The order of operations and the roundings to float decide the last bits of the
 * table, and so which count a borderline deviate gives.
 */
#include "engine/deposit_count.h"

#include <algorithm>

#include "common/tables.h"

namespace engine {
namespace {

void AddTo(CountProbabilities& table, int n, float amount) {
  const float sum = table[static_cast<std::size_t>(n)] + amount;
  table[static_cast<std::size_t>(n)] = sum;
}

}  // namespace

// The quantiles must be ascending, at least one, and the last below kCounts, since they index the
// table directly.
bool BuildCountTable(int num_quantiles, const std::int16_t* quantiles, float p0,
                     CountProbabilities& table) {
  const auto& level = common::QuantileLevels();
  const int last = quantiles[num_quantiles - 1];
  for (int n = 0; n <= last; ++n) table[static_cast<std::size_t>(n)] = 0.0f;

  // Lower segment, 0 to q1.
  const int q1 = quantiles[0];
  // The masses are not stored: each is formed inside the expression that uses it.
  const double lower_mass = 1.0 - static_cast<double>(level[0]);
  if (q1 == 0) {
    table[0] = static_cast<float>(lower_mass);
  } else {
    // With q1 = 2 and mass 0.1, h is 0.02: counts 0 and 1 get 0.04 each and 2 gets 0.02.
    const float h = static_cast<float>(lower_mass / (2.0 * q1 + 1.0));
    const float twice = static_cast<float>(2.0 * h);
    for (int n = 0; n < q1; ++n) AddTo(table, n, twice);
    AddTo(table, q1, h);
  }

  // Inner segments between neighbouring quantiles.
  for (int k = 0; k + 1 < num_quantiles; ++k) {
    const double mass = static_cast<double>(level[static_cast<std::size_t>(k)]) -
                        static_cast<double>(level[static_cast<std::size_t>(k) + 1]);
    const int lo = quantiles[k];
    const int hi = quantiles[k + 1];
    const int d = hi - lo;
    if (d == 0) {
      // Added in double and rounded once, unlike AddTo, which takes a mass already rounded to
      // float.
      const float sum = static_cast<float>(table[static_cast<std::size_t>(lo)] + mass);
      table[static_cast<std::size_t>(lo)] = sum;
    } else if (d == 1) {
      const float h = static_cast<float>(mass / 2.0);
      AddTo(table, lo, h);
      AddTo(table, hi, h);
    } else {
      // With d = 3 and mass 0.4, h is 0.0667: the ends get h each and the two counts between
      // 0.1333 each.
      const float h = static_cast<float>(mass / (2.0 * d));
      const float twice = static_cast<float>(2.0 * h);
      AddTo(table, lo, h);
      for (int n = lo + 1; n < hi; ++n) AddTo(table, n, twice);
      AddTo(table, hi, h);
    }
  }

  // The mass beyond the last quantile stays on it.
  AddTo(table, last, level[static_cast<std::size_t>(num_quantiles) - 1]);

  // Any other p0, NaN included, leaves the table as built. A negative p0 is stored as it is, so a
  // u of 0 or more never draws 0.
  if (p0 >= -0.01f && p0 <= 1.0f) {
    const float rest = static_cast<float>(1.0 - static_cast<double>(table[0]));
    table[0] = p0;
    // On this return table[0] already holds p0 and the rest is unscaled.
    if (!(rest > 0.0f)) return false;
    // With P[0] = 0.2 and p0 = 0.4 the other entries shrink by 0.6 / 0.8 = 0.75.
    const float factor =
        static_cast<float>((1.0 - static_cast<double>(p0)) / static_cast<double>(rest));
    for (int n = 1; n <= last; ++n) {
      const float scaled =
          static_cast<float>(static_cast<double>(table[static_cast<std::size_t>(n)]) * factor);
      table[static_cast<std::size_t>(n)] = scaled;
    }
  }
  return true;
}

CountDraw::CountDraw(const CountProbabilities& table, int last) : last_(last) {
  float sum = 0.0f;
  for (int n = 0; n <= last; ++n) {
    sum = sum + table[static_cast<std::size_t>(n)];
    running_[static_cast<std::size_t>(n)] = sum;
    if (n > 0 && running_[static_cast<std::size_t>(n)] < running_[static_cast<std::size_t>(n) - 1])
      ascending_ = false;
  }
}

int CountDraw::Draw(float u) const {
  const auto begin = running_.begin();
  const auto end = running_.begin() + last_ + 1;
  if (!ascending_) {
    // A negative entry breaks the order of the running sums: scan.
    for (auto it = begin; it != end; ++it)
      if (*it > u) return static_cast<int>(it - begin);
    return last_;
  }
  // The first running sum above u, as the linear scan finds it.
  const auto it = std::upper_bound(begin, end, u);
  // Rounding can leave the last running sum at or below u; the draw then gives the highest count.
  return it == end ? last_ : static_cast<int>(it - begin);
}

}  // namespace engine
