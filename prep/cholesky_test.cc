#include "prep/cholesky.h"

#include <gtest/gtest.h>

#include <cmath>

namespace prep {
namespace {

Presence FirstPresent(int n) {
  Presence p{};
  for (int v = 0; v < n; ++v) p[v] = true;
  return p;
}

TEST(Cholesky, InconsistentRowIsCutAtTheDiagonal) {
  Matrix r{};
  for (int k = 0; k < kMaxVars; ++k) r[k][k] = 1.0f;
  r[1][0] = 0.9f;
  r[2][0] = 0.9f;
  r[2][1] = -0.9f;
  Matrix l;
  EXPECT_EQ(1, FactorWithRepair(r, FirstPresent(3), l));
  EXPECT_EQ(1.0f, l[0][0]);
  EXPECT_EQ(0.9f, l[1][0]);
  EXPECT_FLOAT_EQ(std::sqrt(0.19f), l[1][1]);
  EXPECT_EQ(0.9f, l[2][0]);
  // S without L(3, 2)^2 is 0.81 up to the rounding of adding and removing it.
  EXPECT_NEAR(-std::sqrt(0.19), l[2][1], 1e-6);
  EXPECT_EQ(0.0f, l[2][2]);
  EXPECT_NEAR(1.0, l[2][0] * l[2][0] + l[2][1] * l[2][1], 1e-6);
  // Absent slots 4 to 10: identity rows.
  for (int k = 3; k < kMaxVars; ++k) {
    for (int c = 0; c < kMaxVars; ++c) EXPECT_EQ(c == k ? 1.0f : 0.0f, l[k][c]);
  }
}

TEST(Cholesky, LargeEntryIsCutFromTheSumBeforeIt) {
  // R(2, 1) just below 1 leaves L(2, 2) near 5E-4, so row 3's second entry
  // comes out in the hundreds; its square swamps L(3, 1)^2 in the running sum.
  // The cut entry is then -sqrt(1 - L(3, 1)^2), whatever the rounding of the
  // large square did.
  struct Case {
    float r31, r32, cut;
  };
  for (const Case c : {Case{0.6f, 0.5f, -0.8f}, Case{0.0f, 0.3f, 1.0f}, Case{0.8f, 0.1f, -0.6f},
                       Case{0.28f, -0.7f, -0.96f}}) {
    Matrix r{};
    for (int k = 0; k < kMaxVars; ++k) r[k][k] = 1.0f;
    r[1][0] = 0.9999999f;
    r[2][0] = c.r31;
    r[2][1] = c.r32;
    Matrix l;
    EXPECT_EQ(1, FactorWithRepair(r, FirstPresent(3), l));
    EXPECT_NEAR(c.cut, l[2][1], 1e-6) << c.r31 << " " << c.r32;
    EXPECT_EQ(0.0f, l[2][2]);
  }
}

TEST(Cholesky, ConsistentMatrixReproducesItself) {
  Matrix r{};
  for (int k = 0; k < kMaxVars; ++k) r[k][k] = 1.0f;
  r[1][0] = 0.5f;
  r[2][0] = -0.3f;
  r[2][1] = 0.2f;
  Matrix l;
  EXPECT_EQ(0, FactorWithRepair(r, FirstPresent(3), l));
  for (int k = 0; k < 3; ++k) {
    for (int j = 0; j <= k; ++j) {
      double sum = 0;
      for (int i = 0; i < 3; ++i) sum += static_cast<double>(l[k][i]) * l[j][i];
      EXPECT_NEAR(r[k][j], sum, 1e-6) << k << "," << j;
    }
    for (int j = k + 1; j < kMaxVars; ++j) EXPECT_EQ(0.0f, l[k][j]);
  }
}

TEST(Cholesky, AbsentSlotBetweenPresentOnes) {
  Matrix r{};
  for (int k = 0; k < kMaxVars; ++k) r[k][k] = 1.0f;
  r[1][0] = 0.5f;
  r[2][0] = 0.7f;  // R(3, 2) with slot 2 absent: not read
  r[3][0] = 0.4f;
  r[3][2] = 0.1f;
  r[3][1] = 0.8f;  // not read: slot 2 is absent
  Presence present = FirstPresent(4);
  present[1] = false;
  Matrix l;
  EXPECT_EQ(0, FactorWithRepair(r, present, l));
  for (int c = 0; c < kMaxVars; ++c) {
    EXPECT_EQ(c == 1 ? 1.0f : 0.0f, l[1][c]);  // absent row
    if (c != 1) {
      EXPECT_EQ(0.0f, l[c][1]) << c;  // and its column
    }
  }
  EXPECT_EQ(0.7f, l[2][0]);
  EXPECT_FLOAT_EQ(std::sqrt(1.0f - 0.49f), l[2][2]);
  const float l32 = static_cast<float>((0.1 - 0.4 * 0.7) / l[2][2]);
  EXPECT_FLOAT_EQ(l32, l[3][2]);
  EXPECT_FLOAT_EQ(std::sqrt(1.0f - 0.16f - l32 * l32), l[3][3]);
}

TEST(Cholesky, SumOfExactlyOneGivesZeroDiagonalWithoutReport) {
  Matrix r{};
  for (int k = 0; k < kMaxVars; ++k) r[k][k] = 1.0f;
  r[1][0] = 1.0f;
  Matrix l;
  EXPECT_EQ(0, FactorWithRepair(r, FirstPresent(2), l));
  EXPECT_EQ(1.0f, l[1][0]);
  EXPECT_EQ(0.0f, l[1][1]);
}

TEST(Cholesky, PresenceFromTheTopPoint) {
  std::array<QuantileTable, kMaxVars> tables{};
  tables[0][25] = 10.0f;
  tables[1][25] = 6e-7f;  // 0.6 after scaling: present
  tables[2][25] = 4e-7f;  // 0.4: absent
  const Presence p = PresentSlots(tables);
  EXPECT_TRUE(p[0]);
  EXPECT_TRUE(p[1]);
  EXPECT_FALSE(p[2]);
  EXPECT_FALSE(p[9]);
}

}  // namespace
}  // namespace prep
