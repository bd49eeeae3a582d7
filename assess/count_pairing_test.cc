/*
 * Checks pairing and convolution on tables small enough to work out by hand. Most pairing cases
 * are built so that the result does not depend on the deviates drawn, and the generator state is
 * compared separately to prove that two draws were used per iteration. Convolution results are
 * compared exactly, without a tolerance.
 */
#include "assess/count_pairing.h"

#include <gtest/gtest.h>

#include "engine/generator.h"

namespace assess {
namespace {

TEST(CountPairingTest, HighestCount) {
  CountFrequencies f{};
  EXPECT_EQ(499, HighestCount(f));  // no non-zero entry
  f[0] = 3;
  EXPECT_EQ(0, HighestCount(f));
  f[17] = 1;
  EXPECT_EQ(17, HighestCount(f));
}

TEST(CountPairingTest, PairingWorkedByHand) {
  // Seed 1 gives the deviates 7.8e-6, 0.1315, 0.7556, 0.4586. k = 1 (r = 2):
  // positions 1 and 1 pair area 0 with run 0; k = 2 (r = 1): what is left,
  // area 1 with run 2, counts 3.
  CountFrequencies area{}, run{};
  area[0] = 1;
  area[1] = 1;
  run[0] = 1;
  run[2] = 1;
  std::int32_t state = 1;
  PairCounts(area, run, 2, state);
  CountFrequencies want{};
  want[0] = 1;
  want[3] = 1;
  EXPECT_EQ(want, area);
  EXPECT_EQ(CountFrequencies{}, run);
  EXPECT_EQ(984943658, state);  // the fourth state from 1: 2 x I draws
}

// Every area iteration holds 0 deposits, so each pair sums to the run's count and the area takes
// over the run's frequencies whatever the seed.
TEST(CountPairingTest, FirstAdditionToFreshArea) {
  const int iterations = 10;
  CountFrequencies area{}, run{};
  area[0] = iterations;
  run[0] = 3;
  run[1] = 4;
  run[2] = 2;
  run[5] = 1;
  const CountFrequencies run_before = run;
  std::int32_t state = 12345;
  PairCounts(area, run, iterations, state);
  EXPECT_EQ(run_before, area);
  EXPECT_EQ(CountFrequencies{}, run);
  EXPECT_EQ(engine::Jump(12345, 2 * iterations), state);

  CountTable run_prob{}, area_prob{};
  for (int n = 0; n <= 7; ++n) run_prob[n] = 0.125f;  // the run's table reaches 7
  area_prob[0] = 1.0f;
  // The top comes from the saved copy, as PairCounts has emptied run by now.
  ConvolveCounts(run_prob, HighestCount(run_before), area_prob, 0);
  // Restricted to 0..5 (six entries of 0.125) and rescaled to 1.
  for (int n = 0; n <= 5; ++n) EXPECT_EQ(static_cast<float>(0.125 / 0.75), area_prob[n]) << n;
  for (int n = 6; n < kCounts; ++n) EXPECT_EQ(0.0f, area_prob[n]) << n;
}

// With one iteration left the position is 1 for either deviate, yet both are still drawn.
TEST(CountPairingTest, OneIterationAddsTheCounts) {
  CountFrequencies area{}, run{};
  area[3] = 1;
  run[2] = 1;
  std::int32_t state = 99;
  PairCounts(area, run, 1, state);
  EXPECT_EQ(1, area[5]);
  EXPECT_EQ(engine::Jump(99, 2), state);
}

TEST(CountPairingTest, SumsOf499OrMoreGoToTheLastEntry) {
  CountFrequencies area{}, run{};
  area[3] = 2;
  run[499] = 1;
  run[498] = 1;
  std::int32_t state = 5;
  // The sums are 502 and 501 in either pairing, so both land in entry 499.
  PairCounts(area, run, 2, state);
  EXPECT_EQ(2, area[499]);

  CountTable run_prob{}, area_prob{};
  run_prob[498] = 0.5f;
  run_prob[499] = 0.5f;
  area_prob[0] = 0.5f;
  area_prob[3] = 0.5f;
  // Each product is 0.25. Only 498 + 0 stays below the last entry; 499 + 0, 498 + 3 and 499 + 3
  // add up to 0.75.
  ConvolveCounts(run_prob, 499, area_prob, 3);
  EXPECT_EQ(0.25f, area_prob[498]);
  EXPECT_EQ(0.75f, area_prob[499]);
}

TEST(CountPairingTest, ConvolutionIsExactOnSmallTables) {
  CountTable run_prob{}, area_prob{};
  run_prob[0] = 0.5f;
  run_prob[1] = 0.5f;
  area_prob[0] = 0.25f;
  area_prob[1] = 0.75f;
  // Entry 1 gets 0.5 x 0.75 + 0.5 x 0.25 = 0.5. All values are binary fractions and total 1, so no
  // rounding occurs.
  ConvolveCounts(run_prob, 1, area_prob, 1);
  EXPECT_EQ(0.125f, area_prob[0]);
  EXPECT_EQ(0.5f, area_prob[1]);
  EXPECT_EQ(0.375f, area_prob[2]);
}

}  // namespace
}  // namespace assess
