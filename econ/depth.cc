/*
 * Turns a deposit's place in a run into a repeatable uniform number, and that number into a depth
 * by the scenario's classes, whose bounds are summed once per table.
 */
#include "econ/depth.h"

namespace econ {

std::uint64_t RunDepthKey(std::uint64_t seed, std::uint64_t seed_state) {
  return SplitMix64(SplitMix64(seed) ^ seed_state);
}

double DepthUniform(std::uint64_t seed, std::uint64_t seed_state, int iteration, int deposit) {
  return DepthUniformOf(RunDepthKey(seed, seed_state), iteration, deposit);
}

double DepthAt(const Scenario& s, double u) { return DepthTable(s).At(u); }

DepthTable::DepthTable(const Scenario& s) {
  double below = 0;
  for (const DepthClass& c : s.depths) {
    // The upper bound is the same sum that becomes the next class's lower bound, so neighbours
    // meet.
    classes_.push_back({below, below + c.probability, c.probability, c.from_m, c.to_m - c.from_m});
    below += c.probability;
  }
}

}  // namespace econ
