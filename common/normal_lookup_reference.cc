/*
 * Finds rows in the normal table and the probability grid by stepping up from the first interval,
 * then interpolates between the row found and the one before it. The value functions settle the
 * ends first and pass the rest to a row search and Interpolate. Tests compare the results with
 * NormalLookups for exact equality, so both must round at the same places.
 */
#include "common/normal_lookup_reference.h"

#include <algorithm>

#include "common/tables.h"

namespace common {
namespace {

constexpr int kLastRow = kSearchedRows - 1;
constexpr int kLastGrid = kGridPoints - 1;

float Interpolate(float upper_key, float lower_key, float key, float lower, float upper) {
  // The upper key lies above the lower one even when the table has equal rows, because the
  // searches stop at the first row past the key; the divisor is therefore positive.
  const float w = static_cast<float>((static_cast<double>(upper_key) - key) /
                                     (static_cast<double>(upper_key) - lower_key));
  return static_cast<float>(static_cast<double>(w) * lower +
                            (1.0 - static_cast<double>(w)) * upper);
}

}  // namespace

int InverseNormalRowLinear(const NormalTable& t, float u) {
  for (int j = 1; j <= kLastRow; ++j)
    if (t.p[j] > u) return j;
  return kSearchedRows;
}

int NormalProbabilityRowLinear(const NormalTable& t, float y) {
  for (int j = 1; j <= kLastRow; ++j)
    if (t.z[j] > y) return j;
  return kSearchedRows;
}

int GridRowLinear(float p) {
  const auto& grid = ProbabilityGrid();
  for (int k = 1; k <= kLastGrid; ++k)
    if (grid[k] >= p) return k;
  return kLastGrid;
}

float InverseNormalLinear(const NormalTable& t, float u) {
  if (t.p[0] > u) {
    return static_cast<float>(static_cast<double>(t.z[0]) - (static_cast<double>(t.z[1]) - t.z[0]));
  }
  const int j = InverseNormalRowLinear(t, u);
  if (j > kLastRow) {
    return static_cast<float>(static_cast<double>(t.z[kLastRow]) +
                              (static_cast<double>(t.z[kLastRow]) - t.z[kLastRow - 1]));
  }
  return Interpolate(t.p[j], t.p[j - 1], u, t.z[j - 1], t.z[j]);
}

float NormalProbabilityLinear(const NormalTable& t, float y) {
  if (t.z[0] >= y) return 0.001f;
  if (t.z[kLastRow] <= y) return 0.999f;
  // For a NaN y both end tests and the whole search are false, giving row 100; the clamp brings it
  // back to 99.
  const int j = std::min(NormalProbabilityRowLinear(t, y), kLastRow);
  return Interpolate(t.z[j], t.z[j - 1], y, t.p[j - 1], t.p[j]);
}

float ValueAtProbabilityLinear(float p, const GridValues& r) {
  if (p <= 0.0f) return r[0];
  if (p >= 1.0f) return r[kLastGrid];
  const auto& grid = ProbabilityGrid();
  const int k = GridRowLinear(p);
  return Interpolate(grid[k], grid[k - 1], p, r[k - 1], r[k]);
}

}  // namespace common
