/*
 * Merges the deposit counts of one run into the area's tables, by random pairing of iterations for
 * the frequencies and by convolution for the probabilities. Both build the result in a separate
 * table and store it at the end, because the old area values are read until the last step. Sums
 * above the last index are gathered in the last entry.
 */
#include "assess/count_pairing.h"

#include <algorithm>
#include <cmath>

#include "engine/generator.h"

namespace assess {
namespace {

constexpr int kLastCount = kCounts - 1;

// The count at `position` (from 1) when the frequencies 0..top are laid end to
// end.
int CountAt(const CountFrequencies& freq, int top, long position) {
  long running = 0;
  for (int n = 0; n <= top; ++n) {
    running += freq[static_cast<std::size_t>(n)];
    if (running >= position) return n;
  }
  return top;  // the frequencies hold fewer than `position` iterations
}

long Position(int remaining, float u) {
  // With 2 left and u = 0.7556 this is floor(1.51) + 1 = 2. A u of 1 would give 3, which the min
  // brings back to 2.
  const long p = static_cast<long>(std::floor(static_cast<double>(remaining) * u)) + 1;
  return std::min<long>(p, remaining);
}

}  // namespace

int HighestCount(const CountFrequencies& freq) {
  for (int n = kLastCount; n >= 0; --n)
    if (freq[static_cast<std::size_t>(n)] != 0) return n;
  return kLastCount;
}

void PairCounts(CountFrequencies& area_freq, CountFrequencies& run_freq, int iterations,
                std::int32_t& state) {
  // Entries only fall during the pairing, so both tops stay valid bounds for the walks.
  const int area_top = HighestCount(area_freq);
  const int run_top = HighestCount(run_freq);
  CountFrequencies paired{};
  for (int k = 1; k <= iterations; ++k) {
    const int remaining = iterations - k + 1;
    // The two draws stay in separate statements: within one expression their order would be
    // unspecified, and with it the result for a given seed.
    const int a = CountAt(area_freq, area_top, Position(remaining, engine::NextUniform(state)));
    const int b = CountAt(run_freq, run_top, Position(remaining, engine::NextUniform(state)));
    ++paired[static_cast<std::size_t>(std::min(a + b, kLastCount))];
    --run_freq[static_cast<std::size_t>(b)];
    --area_freq[static_cast<std::size_t>(a)];
  }
  area_freq = paired;
}

void ConvolveCounts(const CountTable& run_prob, int run_top, CountTable& area_prob, int area_top) {
  CountTable c{};
  for (int i = 0; i <= run_top; ++i) {
    for (int j = 0; j <= area_top; ++j) {
      float& slot = c[static_cast<std::size_t>(std::min(i + j, kLastCount))];
      slot = static_cast<float>(slot + static_cast<double>(run_prob[static_cast<std::size_t>(i)]) *
                                           area_prob[static_cast<std::size_t>(j)]);
    }
  }
  // The total must not be 0, or the division yields NaN.
  float total = 0.0f;
  for (float value : c) total = total + value;
  for (std::size_t n = 0; n < c.size(); ++n) {
    const float normalised = static_cast<float>(static_cast<double>(c[n]) / total);
    area_prob[n] = normalised;
  }
}

}  // namespace assess
