#pragma once
// The lookups of both programs in the normal table (rows 1 to 100; row 101 is
// never searched) and in a 26-point quantile table R(1..26) on the
// probability grid:
//
//   normal probability   y -> p: 0.001 at or below TZ(1), 0.999 at or above
//                        TZ(100), else the first j >= 2 with TZ(j) > y;
//   inverse normal       u -> z: the first j >= 2 with TP(j) > u; below TP(1)
//                        TZ(1) - (TZ(2) - TZ(1)), and when no row qualifies
//                        TZ(100) + (TZ(100) - TZ(99)): one table step beyond;
//   value at probability p -> v: R(1) for p <= 0, R(26) for p >= 1, else the
//                        first k >= 2 with grid(k) >= p.
//
// At the row found, w = (key(j) - x) / (key(j) - key(j - 1)) is held in a
// float and the result w x value(j - 1) + (1 - w) x value(j) is rounded to a
// float; everything inside one expression is carried in double.
//
// NormalLookups finds the rows from a start index and a short walk. The
// linear searches of normal_lookup_reference.h find the same rows for any
// ascending table; the tests compare the two.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "common/normal_table.h"
#include "common/tables.h"

namespace common {

inline constexpr int kSearchedRows = 100;  // normal table rows 1 to 100

/// A quantile table: one variable's values at the 26 points of the grid.
using GridValues = std::array<float, kGridPoints>;

/// The three lookups over one normal table, which must outlive the object.
class NormalLookups {
 public:
  explicit NormalLookups(const NormalTable& table);
  float InverseNormal(float u) const;
  float NormalProbability(float y) const;
  static float ValueAtProbability(float p, const GridValues& values);

  /// Rows (from 0) that the lookups interpolate at: the first j in 1..99 with
  /// TP[j] > u (100 when none), the first j in 1..99 with TZ[j] > y (100 when
  /// none), the first k in 1..25 with grid[k] >= p.
  int InverseNormalRow(float u) const;
  int NormalProbabilityRow(float y) const;
  static int GridRow(float p);

 private:
  static constexpr int kBuckets = 1024;
  static constexpr int kLastRow = kSearchedRows - 1;
  static constexpr int kLastGrid = kGridPoints - 1;
  static float Interpolate(float upper_key, float lower_key, float key, float lower, float upper);
  static int Bucket(double position, int buckets);
  float BelowFirstRow() const;
  float BeyondLastRow() const;

  const NormalTable& table_;
  std::array<std::int16_t, kBuckets + 1> p_start_{};
  std::array<std::int16_t, kBuckets + 1> z_start_{};
  double z_origin_ = 0.0;
  double z_scale_ = 0.0;
};

// The lookups are defined here so that the draw loops can inline them.

// Interpolation between row j - 1 and row j: w is held in a float, the result
// is rounded to a float; everything inside one expression is carried in double.
inline float NormalLookups::Interpolate(float upper_key, float lower_key, float key, float lower,
                                        float upper) {
  const float w = static_cast<float>((static_cast<double>(upper_key) - key) /
                                     (static_cast<double>(upper_key) - lower_key));
  const float value =
      static_cast<float>(static_cast<double>(w) * lower + (1.0 - static_cast<double>(w)) * upper);
  return value;
}

// One table step beyond the ends. 2 TZ(1) - TZ(2), carried in double, is the
// same float for any two rows that differ: both ways of writing it agree.
inline float NormalLookups::BelowFirstRow() const {
  const auto& t = table_;
  const float z =
      static_cast<float>(static_cast<double>(t.z[0]) - (static_cast<double>(t.z[1]) - t.z[0]));
  return z;
}

inline float NormalLookups::BeyondLastRow() const {
  const auto& t = table_;
  const float z = static_cast<float>(static_cast<double>(t.z[kLastRow]) +
                                     (static_cast<double>(t.z[kLastRow]) - t.z[kLastRow - 1]));
  return z;
}

inline int NormalLookups::Bucket(double position, int buckets) {
  if (!(position > 0.0)) return 0;  // also NaN
  if (position >= buckets) return buckets;
  return static_cast<int>(position);
}

inline int NormalLookups::InverseNormalRow(float u) const {
  // The test "TP[j] > u" is false and then true along an ascending column, so
  // walking from any start finds the first row where it holds.
  int j = p_start_[static_cast<std::size_t>(Bucket(static_cast<double>(u) * kBuckets, kBuckets))];
  while (j > 1 && table_.p[j - 1] > u) --j;
  while (j <= kLastRow && !(table_.p[j] > u)) ++j;
  return j;
}

inline int NormalLookups::NormalProbabilityRow(float y) const {
  const double position = (static_cast<double>(y) - z_origin_) * z_scale_;
  int j = z_start_[static_cast<std::size_t>(Bucket(position, kBuckets))];
  while (j > 1 && table_.z[j - 1] > y) --j;
  while (j <= kLastRow && !(table_.z[j] > y)) ++j;
  return j;
}

inline int NormalLookups::GridRow(float p) {
  const auto& grid = ProbabilityGrid();
  int k = std::clamp(Bucket(static_cast<double>(p) * kLastGrid, kLastGrid) + 1, 1, kLastGrid);
  while (k > 1 && grid[k - 1] >= p) --k;
  while (k < kLastGrid && !(grid[k] >= p)) ++k;
  return k;
}

inline float NormalLookups::InverseNormal(float u) const {
  if (table_.p[0] > u) return BelowFirstRow();
  const int j = InverseNormalRow(u);
  if (j > kLastRow) return BeyondLastRow();
  return Interpolate(table_.p[j], table_.p[j - 1], u, table_.z[j - 1], table_.z[j]);
}

inline float NormalLookups::NormalProbability(float y) const {
  if (table_.z[0] >= y) return 0.001f;
  if (table_.z[kLastRow] <= y) return 0.999f;
  const int j = std::min(NormalProbabilityRow(y), kLastRow);
  return Interpolate(table_.z[j], table_.z[j - 1], y, table_.p[j - 1], table_.p[j]);
}

inline float NormalLookups::ValueAtProbability(float p, const GridValues& r) {
  if (p <= 0.0f) return r[0];
  if (p >= 1.0f) return r[kLastGrid];
  const auto& grid = ProbabilityGrid();
  const int k = GridRow(p);
  return Interpolate(grid[k], grid[k - 1], p, r[k - 1], r[k]);
}

}  // namespace common
