#include "econ/depth.h"

namespace econ {

std::uint64_t SplitMix64(std::uint64_t x) {
  std::uint64_t z = x + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double DepthUniform(std::uint64_t seed, std::uint64_t seed_state, int iteration, int deposit) {
  std::uint64_t key = SplitMix64(seed);
  key = SplitMix64(key ^ seed_state);
  key = SplitMix64(key ^ static_cast<std::uint64_t>(iteration));
  key = SplitMix64(key ^ static_cast<std::uint64_t>(deposit));
  return static_cast<double>(SplitMix64(key) >> 11) * 0x1p-53;
}

double DepthAt(const Scenario& s, double u) {
  double below = 0;
  for (std::size_t j = 0; j < s.depths.size(); ++j) {
    const DepthClass& c = s.depths[j];
    const bool last = j + 1 == s.depths.size();
    if (u < below + c.probability || last) {
      double within = c.probability > 0 ? (u - below) / c.probability : 0.0;
      if (within >= 1.0) within = 0x1.fffffffffffffp-1;
      if (within < 0.0) within = 0.0;
      return c.from_m + (c.to_m - c.from_m) * within;
    }
    below += c.probability;
  }
  return 0.0;
}

}  // namespace econ
