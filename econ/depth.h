#pragma once
// The depth to the top of a simulated deposit, drawn for the screening from a
// counter-based generator, so that a deposit's depth depends only on the
// scenario's seed and the deposit's place: the same for every price factor,
// build and thread count, different for two runs (their recorded seed states
// differ), and the engine's own sequence of draws is untouched.
//
//   key = M(M(M(M(seed) ^ seed_state) ^ iteration) ^ deposit)
//   u   = (M(key) >> 11) / 2^53, in [0, 1)
// with M SplitMix64's step (x + 0x9E3779B97F4A7C15, then its mixing
// function). The class is the first j whose cumulative probability exceeds
// u (the last class when rounding leaves u above them all); within it the
// depth is from_m + (to_m - from_m) (u - cum_{j-1}) / p_j, uniform.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "econ/scenario.h"

namespace econ {

/// SplitMix64's step: the mixing function of x + 0x9E3779B97F4A7C15.
inline std::uint64_t SplitMix64(std::uint64_t x) {
  std::uint64_t z = x + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

/// u above, for a deposit (iteration and deposit from 1).
double DepthUniform(std::uint64_t seed, std::uint64_t seed_state, int iteration, int deposit);

/// M(M(seed) ^ seed_state): the part of the key that a run's deposits share.
std::uint64_t RunDepthKey(std::uint64_t seed, std::uint64_t seed_state);
/// u of a deposit of the run whose RunDepthKey is `run_key`.
inline double DepthUniformOf(std::uint64_t run_key, int iteration, int deposit) {
  std::uint64_t key = SplitMix64(run_key ^ static_cast<std::uint64_t>(iteration));
  key = SplitMix64(key ^ static_cast<std::uint64_t>(deposit));
  return static_cast<double>(SplitMix64(key) >> 11) * 0x1p-53;
}

/// The depth in metres for u.
double DepthAt(const Scenario& scenario, double u);

/// DepthAt for many draws: the classes' cumulative probabilities summed once,
/// in class order as DepthAt sums them.
class DepthTable {
 public:
  explicit DepthTable(const Scenario& scenario);
  double At(double u) const {
    if (classes_.empty()) return 0.0;
    // The first class whose upper bound exceeds u, else the last: as the
    // probabilities are not negative the bounds do not decrease, so that is
    // the number of bounds before the last that u reaches (no branch to miss).
    std::size_t j = 0;
    for (std::size_t k = 0; k + 1 < classes_.size(); ++k) j += !(u < classes_[k].upper);
    const Class& c = classes_[j];
    double within = c.probability > 0 ? (u - c.below) / c.probability : 0.0;
    if (within >= 1.0) within = 0x1.fffffffffffffp-1;
    if (within < 0.0) within = 0.0;
    return c.from_m + c.span_m * within;
  }

 private:
  struct Class {
    double below = 0, upper = 0;  ///< cumulative probability before and after it
    double probability = 0, from_m = 0, span_m = 0;
  };
  std::vector<Class> classes_;
};

}  // namespace econ
