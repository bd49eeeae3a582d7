#pragma once
// The deposit-count draw as a linear scan: the reference that the tests
// compare CountDraw with.

#include "engine/deposit_count.h"

namespace engine {

/// The first N in 0..last whose float running sum of P[0..N] exceeds u;
/// `last` when none does.
int DrawCountLinear(const CountProbabilities& table, int last, float u);

}  // namespace engine
