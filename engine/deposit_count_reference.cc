/*
 * Accumulates in float from count 0 upward, so the rounding of each partial sum decides ties.
 */
#include "engine/deposit_count_reference.h"

#include <cstddef>

namespace engine {

int DrawCountLinear(const CountProbabilities& table, int last, float u) {
  float sum = 0.0f;
  for (int n = 0; n <= last; ++n) {
    sum = sum + table[static_cast<std::size_t>(n)];
    if (sum > u) return n;
  }
  return last;
}

}  // namespace engine
