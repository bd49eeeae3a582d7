#include "engine/generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace engine {
namespace {

constexpr std::int32_t kM = 2147483647;
constexpr std::int32_t kInverse = 1407677000;  // 16807 * 1407677000 = 1 mod M

// The state one step before `state`.
std::int32_t Before(std::int32_t state) { return MulMod(state, kInverse); }

TEST(GeneratorTest, KnownStatesFromSeedOne) {
  // The minimal standard sequence (Park and Miller): seed 1, ten steps, and
  // the 10000th state 1043618065.
  const std::int32_t expected[] = {16807,     282475249, 1622650073, 984943658,  1144108930,
                                   470211272, 101027544, 1457850878, 1458777923, 2007237709};
  std::int32_t state = 1;
  for (std::int32_t want : expected) {
    NextUniform(state);
    EXPECT_EQ(want, state);
  }
  state = 1;
  for (int i = 0; i < 10000; ++i) NextUniform(state);
  EXPECT_EQ(1043618065, state);
}

TEST(GeneratorTest, DeviateIsStateTimesScaleRoundedToFloat) {
  std::int32_t state = 1;
  EXPECT_EQ(static_cast<float>(16807 * 4.656612875E-10), NextUniform(state));
  // The state 1 itself gives 4.656612875E-10 as a float.
  EXPECT_EQ(4.656612875E-10f, UniformOf(1));
  EXPECT_EQ(0.5f, UniformOf(1073741824));
}

TEST(GeneratorTest, ZeroStaysZero) {
  std::int32_t state = 0;
  EXPECT_EQ(0.0f, NextUniform(state));
  EXPECT_EQ(0, state);
  EXPECT_EQ(0, Step(0));
}

TEST(GeneratorTest, StatesNearTheModulus) {
  std::int32_t state = kM - 1;
  NextUniform(state);
  EXPECT_EQ(kM - 16807, state);

  // The new state M - 64 yields the largest float below 1; M - 63 to M - 1 yield 1.
  state = Before(kM - 64);
  EXPECT_EQ(std::nextafter(1.0f, 0.0f), NextUniform(state));
  EXPECT_EQ(kM - 64, state);
  for (std::int32_t target = kM - 63; target <= kM - 1; ++target) {
    state = Before(target);
    EXPECT_EQ(1.0f, NextUniform(state)) << target;
    EXPECT_EQ(target, state);
  }
}

TEST(GeneratorTest, SplitAndSixtyFourBitStepAgree) {
  // Edge states of the 16-bit split, then a long run of the sequence.
  const std::int32_t edges[] = {1,          2,          32767,      32768,      65535,
                                65536,      65537,      127773,     127774,     1 << 30,
                                2147418112, 2147450879, 2147483582, 2147483645, 2147483646};
  for (std::int32_t x : edges) {
    std::int32_t state = x;
    NextUniform(state);
    EXPECT_EQ(static_cast<std::int32_t>((16807LL * x) % kM), state) << x;
    EXPECT_EQ(state, Step(x)) << x;
  }
  std::int32_t a = 12345, b = 12345;
  for (int i = 0; i < 200000; ++i) {
    NextUniform(a);
    b = Step(b);
    ASSERT_EQ(a, b) << i;
  }
}

TEST(GeneratorTest, JumpsEqualSteps) {
  for (std::uint64_t k : {0ull, 1ull, 2ull, 11ull, 5489ull, 123456ull}) {
    std::int32_t state = 987;
    for (std::uint64_t i = 0; i < k; ++i) state = Step(state);
    EXPECT_EQ(state, Jump(987, k)) << k;
  }
  const JumpTable table;
  for (int deposits : {0, 1, 7, 499}) {
    std::int32_t state = 2147483646;
    for (int i = 0; i < 11 * deposits; ++i) state = Step(state);
    EXPECT_EQ(state, table.OverDeposits(2147483646, deposits)) << deposits;
  }
}

}  // namespace
}  // namespace engine
