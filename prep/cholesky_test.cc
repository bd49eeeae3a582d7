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
  for (int k = 0; k < kMaxVariables; ++k) r[k][k] = 1.0f;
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
  for (int k = 3; k < kMaxVariables; ++k) {
    for (int c = 0; c < kMaxVariables; ++c) EXPECT_EQ(c == k ? 1.0f : 0.0f, l[k][c]);
  }
}

TEST(Cholesky, CutEntryComesFromTheFloatSumLessTheLargeSquare) {
  // R(2, 1) = 0.9999999 (1 - 2^-23) squares to 1 - 2^-22 as a float, so
  // L(2, 2) = 2^-11 and row 3's second entry is R(3, 2) * 2048, its square in
  // the hundred thousands. S takes that square and gives it back in floats:
  // what is left is the rounding of the square, not the 0 that stood before
  // it, and the cut entry is sqrt(1 - S) of that.
  //   0.3: L = 614.4000244140625, L^2 = 377487.39000000060, as a float
  //        377487.375: S = -0.0150000006, the entry passes 1;
  //   0.5: L = 1024, L^2 a float: S = 0, the entry is 1;
  //   0.1: L = 204.8000030517578, L^2 = 41943.041250000, as a float
  //        41943.04296875: S = 0.0017187500, the entry is below 1.
  struct Case {
    float r32;
    double large, rounded;
  };
  for (const Case c :
       {Case{0.3f, 614.4000244140625, 377487.375}, Case{-0.3f, -614.4000244140625, 377487.375},
        Case{0.5f, 1024.0, 1048576.0}, Case{0.1f, 204.8000030517578, 41943.04296875}}) {
    Matrix r{};
    for (int k = 0; k < kMaxVariables; ++k) r[k][k] = 1.0f;
    r[1][0] = 0.9999999f;
    r[2][0] = 0.0f;
    r[2][1] = c.r32;
    Matrix l;
    EXPECT_EQ(1, FactorWithRepair(r, FirstPresent(3), l));
    EXPECT_EQ(std::ldexp(1.0f, -11), l[1][1]);
    const double s = c.rounded - c.large * c.large;  // both exact in double
    const float root = static_cast<float>(std::sqrt(1.0 - s));
    EXPECT_EQ(c.large < 0 ? -root : root, l[2][1]) << c.r32;
    EXPECT_EQ(0.0f, l[2][2]);
  }
}

TEST(Cholesky, SumOfProductsIsAFloatRunningSum) {
  // Row 4's third entry: T = R(4, 3) - (L(4, 1) L(3, 1) + L(4, 2) L(3, 2)) with
  // L(4, 1) = L(3, 1) = 0.5, L(4, 2) = 2^-13 and L(3, 2) = 2^-13 + 2^-36 (row 2
  // is (0, 1)). The float sum 0.25 + 2^-26 + 2^-49 rounds up to 0.25 + 2^-25,
  // so T = 0.25 - 2^-25; carried unrounded, T would be 0.25 - 2^-26.
  // S of row 3 is 0.25 + (2^-13 + 2^-36)^2, as a float 0.25 + 2^-25.
  Matrix r{};
  for (int k = 0; k < kMaxVariables; ++k) r[k][k] = 1.0f;
  r[1][0] = 0.0f;
  r[2][0] = 0.5f;
  r[2][1] = std::ldexp(1.0f, -13) + std::ldexp(1.0f, -36);
  r[3][0] = 0.5f;
  r[3][1] = std::ldexp(1.0f, -13);
  r[3][2] = 0.5f;
  Matrix l;
  EXPECT_EQ(0, FactorWithRepair(r, FirstPresent(4), l));
  EXPECT_EQ(r[2][1], l[2][1]);
  EXPECT_EQ(r[3][1], l[3][1]);
  const float l33 = static_cast<float>(std::sqrt(0.75 - std::ldexp(1.0, -25)));
  EXPECT_EQ(l33, l[2][2]);
  EXPECT_EQ(static_cast<float>((0.25 - std::ldexp(1.0, -25)) / l33), l[3][2]);
  EXPECT_NE(static_cast<float>((0.25 - std::ldexp(1.0, -26)) / l33), l[3][2]);
}

TEST(Cholesky, ConsistentMatrixReproducesItself) {
  Matrix r{};
  for (int k = 0; k < kMaxVariables; ++k) r[k][k] = 1.0f;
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
    for (int j = k + 1; j < kMaxVariables; ++j) EXPECT_EQ(0.0f, l[k][j]);
  }
}

TEST(Cholesky, AbsentSlotBetweenPresentOnes) {
  Matrix r{};
  for (int k = 0; k < kMaxVariables; ++k) r[k][k] = 1.0f;
  r[1][0] = 0.5f;
  r[2][0] = 0.7f;  // R(3, 2) with slot 2 absent: not read
  r[3][0] = 0.4f;
  r[3][2] = 0.1f;
  r[3][1] = 0.8f;  // not read: slot 2 is absent
  Presence present = FirstPresent(4);
  present[1] = false;
  Matrix l;
  EXPECT_EQ(0, FactorWithRepair(r, present, l));
  for (int c = 0; c < kMaxVariables; ++c) {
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
  for (int k = 0; k < kMaxVariables; ++k) r[k][k] = 1.0f;
  r[1][0] = 1.0f;
  Matrix l;
  EXPECT_EQ(0, FactorWithRepair(r, FirstPresent(2), l));
  EXPECT_EQ(1.0f, l[1][0]);
  EXPECT_EQ(0.0f, l[1][1]);
}

TEST(Cholesky, PresenceFromTheTopPoint) {
  std::array<QuantileTable, kMaxVariables> tables{};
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
