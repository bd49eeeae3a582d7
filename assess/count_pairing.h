#pragma once
// Combining a run's deposit counts into the area's, when the run is added to
// the totals (indexes are counts 0 to 499; entry 499 of the area tables
// counts 499 or more deposits).
//
// Pairing: for k = 1..I with r = I - k + 1 iterations left on each side, draw
// u1 and pick the area count at position floor(r u1) + 1 (at most r) of the
// area frequencies walked from 0 to ta; draw u2 and pick the run count the same
// way over 0 to tr; count min(a + b, 499) in the new frequencies and take a
// and b out. 2 I draws in the order u1, u2, u1, u2, ...
//
// Convolution: C[min(i + j, 499)] += Pr[i] Pa[j] for i = 0..tr, j = 0..ta
// (float sums), then Pa = C / T with T the float running sum of C.

#include <array>
#include <cstdint>

#include "assess/state.h"

namespace assess {

using CountFrequencies = std::array<std::int16_t, kCounts>;
using CountTable = std::array<float, kCounts>;

/// The largest count with a non-zero frequency; 499 when there is none.
int HighestCount(const CountFrequencies& freq);

/// Pairs the `iterations` area counts with the run's at random: `area_freq`
/// becomes the new area frequencies, `run_freq` is used up (all 0).
void PairCounts(CountFrequencies& area_freq, CountFrequencies& run_freq, int iterations,
                std::int32_t& state);

/// Replaces `area_prob` by its convolution with `run_prob` over 0..`area_top`
/// and 0..`run_top`, normalised to a total of 1.
void ConvolveCounts(const CountTable& run_prob, int run_top, CountTable& area_prob, int area_top);

}  // namespace assess
