#include "econ/depth.h"

namespace econ {

std::uint64_t SplitMix64(std::uint64_t x) {
  std::uint64_t z = x + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t RunDepthKey(std::uint64_t seed, std::uint64_t seed_state) {
  return SplitMix64(SplitMix64(seed) ^ seed_state);
}

double DepthUniform(std::uint64_t seed, std::uint64_t seed_state, int iteration, int deposit) {
  return DepthUniformOf(RunDepthKey(seed, seed_state), iteration, deposit);
}

double DepthUniformOf(std::uint64_t run_key, int iteration, int deposit) {
  std::uint64_t key = SplitMix64(run_key ^ static_cast<std::uint64_t>(iteration));
  key = SplitMix64(key ^ static_cast<std::uint64_t>(deposit));
  return static_cast<double>(SplitMix64(key) >> 11) * 0x1p-53;
}

double DepthAt(const Scenario& s, double u) { return DepthTable(s).At(u); }

DepthTable::DepthTable(const Scenario& s) {
  double below = 0;
  for (const DepthClass& c : s.depths) {
    classes_.push_back({below, below + c.probability, c.probability, c.from_m, c.to_m - c.from_m});
    below += c.probability;
  }
}

double DepthTable::At(double u) const {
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

}  // namespace econ
