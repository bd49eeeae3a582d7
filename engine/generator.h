#pragma once
// The uniform generator: the multiplicative congruential generator
// X' = 16807 X mod 2147483647, one program-wide 32-bit state (0 = not seeded).
//
// `NextUniform` follows the 16-bit split that keeps every intermediate value
// inside 32 signed bits; `Step` forms the same residue with 64-bit integers.
// The deviate is X' * 4.656612875E-10 (this constant, not 1/M) formed in double
// and rounded to float, so it lies in (0, 1] and the 63 largest states give 1.0.
//
// Every iteration of a run takes exactly 1 + 11 N draws, so the state at the
// start of any iteration can be reached by a jump of 16807^k mod M; `JumpTable`
// holds the jumps over the draws of 0 to 499 deposits.

#include <array>
#include <cstdint>

#include "common/limits.h"

namespace engine {

inline constexpr std::int32_t kModulus = 2147483647;
inline constexpr std::int32_t kMultiplier = 16807;
inline constexpr double kUniformScale = 4.656612875E-10;

/// One step of the 16-bit split; advances `state` and returns its deviate.
/// A state of 0 stays 0 and yields 0.
float NextUniform(std::int32_t& state);

/// The same residue as one step of `NextUniform`, by 64-bit arithmetic.
inline std::int32_t Step(std::int32_t state) {
  const std::uint64_t product = static_cast<std::uint64_t>(state) * kMultiplier;
  std::uint64_t folded = (product & 0x7FFFFFFFu) + (product >> 31);
  if (folded >= static_cast<std::uint64_t>(kModulus)) folded -= kModulus;
  return static_cast<std::int32_t>(folded);
}

/// The deviate of a state.
inline float UniformOf(std::int32_t state) {
  const float u = static_cast<float>(static_cast<double>(state) * kUniformScale);
  return u;
}

/// (a * b) mod 2147483647 for a, b in 0 .. 2147483646.
inline std::int32_t MulMod(std::int32_t a, std::int32_t b) {
  const std::uint64_t product = static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b);
  return static_cast<std::int32_t>(product % static_cast<std::uint64_t>(kModulus));
}

/// 16807^k mod 2147483647.
std::int32_t MultiplierPower(std::uint64_t k);

/// The state after `k` steps from `state`.
inline std::int32_t Jump(std::int32_t state, std::uint64_t k) {
  return MulMod(state, MultiplierPower(k));
}

/// Jumps over the eleven draws of each of 0 to 499 deposits: entry n is
/// 16807^(11 n) mod M.
class JumpTable {
 public:
  JumpTable();
  std::int32_t OverDeposits(std::int32_t state, int deposits) const {
    return MulMod(state, jump_[static_cast<std::size_t>(deposits)]);
  }

 private:
  std::array<std::int32_t, common::kCounts> jump_{};
};

}  // namespace engine
