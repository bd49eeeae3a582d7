#pragma once
// The Cholesky factor of a suite's normal-score correlation matrix, with the
// repair of rows that cannot be factored.
//
// Row k of an absent slot is 0 but a 1 on the diagonal. For a present row the
// running sum S of the squares of the entries left of the diagonal is checked
// at every step: once it passes 1, the entry just added is cut to
// sign * sqrt(1 - S) (S without it), the diagonal becomes 0, the rest of the
// row stays 0 and the row is reported inconsistent. A sum of exactly 1 gives
// a zero diagonal without a report. Where the rounding of adding and removing
// a large entry's square moves S by more than a float's rounding near 1, the
// sum before the addition is used, so that the cut entry stays within -1..1
// and the row's squares add up to 1.

#include <array>

#include "prep/prep_state.h"

namespace prep {

using Presence = std::array<bool, kMaxVars>;

/// Slot v is present when Q(26, v) * 1,000,000 > 0.5.
Presence PresentSlots(const std::array<QuantileTable, kMaxVars>& tables);

/// Factors `r` (only R(k, j) with j < k is read) into `l`. Returns the number
/// of inconsistent rows.
int FactorWithRepair(const Matrix& r, const Presence& present, Matrix& l);

}  // namespace prep
