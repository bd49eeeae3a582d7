/*
 * Finds by bisection the correlation at which the mean product of tables A and B equals t. Each
 * step turns a trial angle into pairs of correlated normal scores, looks both up as probabilities,
 * then as table values, and averages the products. That average moves one end of the angle
 * interval.
 */
#include "prep/normal_score_reference.h"

#include <cmath>

#include "common/normal_lookup_reference.h"
#include "prep/normal_score.h"

namespace prep {

std::optional<float> ConvertReference(const common::NormalTable& table, float t,
                                      const QuantileTable& a, const QuantileTable& b) {
  const NormalScores u = ComputeNormalScores(table);
  // The ends are about -pi/4 and pi/4, so sin(2 theta) spans -1 to 1 and the first trial is
  // correlation 0.
  float h = 0.7853975f;
  float g = -0.7853975f;
  float best_error = 9999.9f;
  std::optional<float> kept;
  for (int iteration = 0; iteration < 16; ++iteration) {
    const float theta = static_cast<float>((static_cast<double>(h) + g) / 2.0);
    const float c = static_cast<float>(std::cos(static_cast<double>(theta)));
    const float s = static_cast<float>(std::sin(static_cast<double>(theta)));
    const float rho = static_cast<float>(std::sin(2.0 * static_cast<double>(theta)));
    float e = 0.0f;
    for (int i = 0; i < kScores; ++i) {
      for (int k = 0; k < kScores; ++k) {
        // For independent scores of unit variance, x and y each have variance c*c + s*s = 1 and
        // covariance 2*c*s = sin(2 theta), which is rho.
        const float x =
            static_cast<float>(static_cast<double>(u[i]) * c + static_cast<double>(u[k]) * s);
        const float y =
            static_cast<float>(static_cast<double>(u[i]) * s + static_cast<double>(u[k]) * c);
        const float p = common::NormalProbabilityLinear(table, x);
        const float q = common::NormalProbabilityLinear(table, y);
        e = static_cast<float>(e + static_cast<double>(common::ValueAtProbabilityLinear(p, a)) *
                                       static_cast<double>(common::ValueAtProbabilityLinear(q, b)));
      }
    }
    e = static_cast<float>(static_cast<double>(e) * static_cast<double>(0.0001f));
    // Lowering h when e is too large relies on e growing with theta, as it does when both tables
    // rise.
    if (e > t) {
      h = theta;
    } else if (e < t) {
      g = theta;
    } else {
      return rho;
    }
    const float error = static_cast<float>(100.0 / t * std::fabs(static_cast<double>(e) - t));
    // The error is in percent of t: with t = 1, e = 100 gives 9900 and is kept, e = 102 gives
    // 10100 and is not. Later steps replace the kept rho only when strictly closer.
    if (error < best_error) {
      best_error = error;
      kept = rho;
    }
  }
  return kept;
}

}  // namespace prep
