#pragma once
// Suite processing: the normal-score correlations of every suite and their
// Cholesky factors.
//
// gtprep converts every ordered pair of present slots, suites 1 to NSUITE,
// slot k outer and j inner, and its results depend on that order. The factor reads only R(k, j)
// with j < k; a conversion with j > k matters only when the conversion after it has no fit (its
// result is then the value of the one before it, and so on back; 0 before the first of the run). So
// the pairs with j < k are computed, in parallel and each in its own fixed order, and the others
// only when such a fallback reaches them: the values are the same for every thread count.

#include <functional>
#include <string>

#include "prep/prep_state.h"

namespace prep {

/// Screen lines, in the one-thread order: "SUITE s OUT OF n" for each suite,
/// followed by that suite's "NO FIT FOR SUITE s, VARIABLES k AND j" lines.
using ShowLine = std::function<void(const std::string&)>;

/// Fills state.factors for every suite and adds one "INCONSISTENT
/// CORRELATIONS" line to state.messages per repaired row.
void CorrelateSuites(PrepState& state, const ShowLine& show);

/// The number of conversions of the ordered pairs for `state` (q (q - 1) per
/// suite with q present slots) and the number this run computes at least.
struct ConversionCount {
  int rules = 0;
  int computed = 0;
};
ConversionCount CountConversions(const PrepState& state);

}  // namespace prep
