/*
 * Steps the generator within 32 bits and builds powers of its multiplier, from which JumpTable
 * gets jumps that replace stepping through whole deposits.
 */
#include "engine/generator.h"

namespace engine {

float NextUniform(std::int32_t& state) {
  // 32-bit signed arithmetic throughout; "/" truncates toward zero.
  const std::int32_t x = state;
  const std::int32_t high = x / 65536;
  const std::int32_t low_product = (x - high * 65536) * 16807;
  const std::int32_t carry = low_product / 65536;
  const std::int32_t high_product = high * 16807 + carry;
  const std::int32_t k = high_product / 32768;
  // The modulus is subtracted before k is added: the bracketed sum can approach 2147483647, and
  // adding k first could overflow.
  std::int32_t next =
      ((high_product - k * 32768) * 65536 + (low_product - carry * 65536)) - 2147483647 + k;
  if (next < 0) next += 2147483647;
  state = next;
  return UniformOf(next);
}

// Square and multiply: k = 11 (binary 1011) multiplies the powers 1, 2 and 8.
std::int32_t MultiplierPower(std::uint64_t k) {
  std::int32_t result = 1;
  std::int32_t base = kMultiplier;
  while (k != 0) {
    if (k & 1u) result = MulMod(result, base);
    base = MulMod(base, base);
    k >>= 1;
  }
  return result;
}

JumpTable::JumpTable() {
  const std::int32_t eleven = MultiplierPower(common::kDrawsPerDeposit);
  std::int32_t power = 1;
  for (auto& entry : jump_) {
    entry = power;
    power = MulMod(power, eleven);
  }
}

}  // namespace engine
