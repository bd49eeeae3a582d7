#pragma once
// The ascending sort of both printouts: a non-recursive quicksort over
// positions 1 to n, median of three, two 15-entry stacks of pending segments
// (the larger part is stacked, so at most floor(log2 n) entries are in use),
// and insertion for segments of at most 11 elements that do not start at
// position 1 (the element before them stops the downward moves). Printouts
// must come out as with any correct ascending sort; following this exact
// sequence of exchanges keeps them identical to the system's own.

#include <span>

namespace assess {

/// Sorts `values` (positions 1 to values.size()) ascending in place. The
/// stacks hold the segments of up to 65535 values (the callers sort at most 4999).
void SortAscending(std::span<float> values);

}  // namespace assess
