#pragma once
// Normal-score correlations: the conversion of an observed mean product into
// the correlation of a standard normal pair.
//
// The lookups are those of common/normal_lookup.h: normal probability z -> p
// (the forward lookup), inverse normal p -> z, and value at probability in a
// 26-point quantile table. The fast conversion repeats the first and the last
// inline, in its own search; the reference conversion of
// normal_score_reference.h uses the linear searches, and the tests compare
// the two.
//
// Conversion(t, A, B): 16 bisection steps on the angle theta in
//   [-0.7853975, 0.7853975]; each step integrates the product of A and B over
//   a 100 x 100 grid of normal-score pairs with correlation sin(2 theta),
//   scales the sum by the 4-byte constant 0.0001 and compares it with t;
//   the result is the candidate sin(2 theta) with the smallest relative
//   error, or none when no step reached an error below 9999.9 (the caller
//   then keeps the previous conversion's value).
// Only rows 1 to 100 of the normal table are used.

#include <array>
#include <optional>

#include "common/normal_table.h"
#include "prep/prep_state.h"

namespace prep {

inline constexpr int kScores = 100;
using NormalScores = std::array<float, kScores>;

/// u(i) = inverse lookup of 0.005, 0.015, ... (each formed by adding the
/// 4-byte constant 0.01 and rounding the sum to a float).
NormalScores ComputeNormalScores(const common::NormalTable& table);

/// The conversion, with the results of the reference conversion: one forward
/// lookup per grid pair and iteration (Y(i, k) is X(k, i) exactly) and table
/// searches that start near the row.
class Converter {
 public:
  explicit Converter(const common::NormalTable& table);
  std::optional<float> Convert(float t, const QuantileTable& a, const QuantileTable& b) const;

 private:
  NormalScores u_;
  // Rows 1 to 100 of the normal table and, per row k >= 1, the denominator
  // Z(k) - Z(k - 1) of the forward lookup's weight, the exact difference of
  // the two float rows in double (the weight is rounded once, to a float).
  std::array<float, kScores> z_{};
  std::array<double, kScores> zd_{};
  std::array<double, kScores> pd_{};
  std::array<double, kScores> dz_{};
  float z_origin_ = 0.0f;
  float z_scale_ = 0.0f;
};

}  // namespace prep
