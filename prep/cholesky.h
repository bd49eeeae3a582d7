#pragma once
// The Cholesky factor of a suite's normal-score correlation matrix, with the
// repair of rows that cannot be factored.
//
// Row k of an absent slot is 0 but a 1 on the diagonal. For a present row the
// running sum S of the squares of the entries left of the diagonal (a float,
// as is the sum of products of each entry) is checked at every step: once it
// passes 1, the square just added is taken back from S in floats, the entry
// is cut to sign * sqrt(1 - S), the diagonal becomes 0, the rest of the row
// stays 0 and the row is reported inconsistent. A sum of exactly 1 gives a
// zero diagonal without a report. After a large entry S keeps the rounding
// of its square, so the cut entry may pass 1 a little (up to about 2.24:
// entries are at most 2^13, their squares' rounding at most 4); an S left
// above 1 gives a root of 0.

#include <array>

#include "prep/prep_state.h"

namespace prep {

using Presence = std::array<bool, kMaxVariables>;

/// Slot v is present when Q(26, v) * 1,000,000 > 0.5.
Presence PresentSlots(const std::array<QuantileTable, kMaxVariables>& tables);

/// Factors `r` (only R(k, j) with j < k is read) into `l`. Returns the number
/// of inconsistent rows.
int FactorWithRepair(const Matrix& r, const Presence& present, Matrix& l);

}  // namespace prep
