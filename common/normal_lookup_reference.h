#pragma once
// The lookups of normal_lookup.h as linear searches from the first row, each
// written out in full: the reference that the tests and the fuzzers compare
// NormalLookups with.

#include "common/normal_lookup.h"
#include "common/normal_table.h"

namespace common {

float InverseNormalLinear(const NormalTable& table, float u);
float NormalProbabilityLinear(const NormalTable& table, float y);
float ValueAtProbabilityLinear(float p, const GridValues& values);

/// Rows (from 0) found by the linear searches: the first j in 1..99 with
/// TP[j] > u (100 when none), the first j in 1..99 with TZ[j] > y (100 when
/// none), the first k in 1..25 with grid[k] >= p (25 when none).
int InverseNormalRowLinear(const NormalTable& table, float u);
int NormalProbabilityRowLinear(const NormalTable& table, float y);
int GridRowLinear(float p);

}  // namespace common
