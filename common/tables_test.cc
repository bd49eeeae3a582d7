/*
 * Checks commodity names at both ends of the numbering and just outside it, and compares entries
 * of the grid and the levels as exact floats.
 */
#include "common/tables.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(Tables, Commodities) {
  EXPECT_EQ("CHROMIUM", CommodityName(1));
  EXPECT_EQ("COPPER", CommodityName(2));
  EXPECT_EQ("COPPER'", CommodityName(2, CommoditySpelling::kPrep));
  EXPECT_EQ("GOLD", CommodityName(4, CommoditySpelling::kPrep));
  EXPECT_EQ("TONNES", CommodityName(19));
  EXPECT_EQ("DISSEMINATED FLAKE GRAPHITE", CommodityName(39));
  EXPECT_EQ("RUTHENIUM", CommodityName(41));
  for (int i = 42; i <= 46; ++i) EXPECT_EQ(std::to_string(i) + "NA", CommodityName(i));
  EXPECT_EQ("", CommodityName(0));
  EXPECT_EQ("", CommodityName(47));
}

TEST(Tables, ProbabilityGridAndLevels) {
  const auto& g = ProbabilityGrid();
  EXPECT_EQ(0.0f, g[0]);
  EXPECT_EQ(0.04f, g[1]);
  EXPECT_EQ(1.0f, g[25]);
  // Repeats the grid's own arithmetic, a double product rounded once, rather than relying on a
  // decimal literal.
  EXPECT_EQ(static_cast<float>(12 * static_cast<double>(0.04f)), g[12]);
  // 0.89999998f and 0.9f are the same float.
  EXPECT_EQ(0.89999998f, QuantileLevels()[0]);
  EXPECT_EQ(0.0001f, QuantileLevels()[8]);
}

}  // namespace
}  // namespace common
