#include "econ/depth.h"

#include <gtest/gtest.h>

#include "econ/test_scenario.h"

namespace econ {
namespace {

TEST(DepthTest, CounterBasedDraws) {
  // SplitMix64's first output from state 0, as its authors publish it.
  EXPECT_EQ(0xE220A8397B1DCDAFull, SplitMix64(0));
  // Worked out with Python integers for seed 7, seed state 123456789,
  // iteration 3, deposit 2.
  EXPECT_EQ(0.3624402026774849, DepthUniform(7, 123456789, 3, 2));
  // Each part of the key changes the draw.
  const double u = DepthUniform(7, 123456789, 3, 2);
  EXPECT_NE(u, DepthUniform(8, 123456789, 3, 2));
  EXPECT_NE(u, DepthUniform(7, 123456790, 3, 2));
  EXPECT_NE(u, DepthUniform(7, 123456789, 4, 2));
  EXPECT_NE(u, DepthUniform(7, 123456789, 3, 1));
}

TEST(DepthTest, UniformWithinItsClass) {
  Scenario s;
  std::vector<std::string> problems;
  ASSERT_TRUE(ParseScenario("t", kTestScenario, &s, &problems));
  // Classes 0-100 m and 100-1000 m, half each.
  const struct {
    double u, depth;
  } cases[] = {{0.0, 0.0}, {0.25, 50.0}, {0.5, 100.0}, {0.75, 550.0}, {0.875, 775.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.depth, DepthAt(s, c.u)) << c.u;
  EXPECT_LT(DepthAt(s, 0x1.fffffffffffffp-1), 1000.0);
  // Probabilities that sum to just under 1: u above them all is in the last class.
  s.depths[1].probability = 0.5 - 1e-10;
  EXPECT_LT(DepthAt(s, 0x1.fffffffffffffp-1), 1000.0);
  EXPECT_GE(DepthAt(s, 0x1.fffffffffffffp-1), 100.0);
}

}  // namespace
}  // namespace econ
