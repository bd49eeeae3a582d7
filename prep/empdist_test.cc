#include "prep/empdist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "common/format.h"

namespace prep {
namespace {

// The trapezoid mean of a table over the 26-point grid.
double TrapezoidMean(const QuantileTable& q) {
  double sum = q[0] / 2.0 + q[25] / 2.0;
  for (int p = 1; p < 25; ++p) sum += q[p];
  return sum / 25.0;
}

TEST(Empdist, OneTonnageOfTenIsAStraightLineFromFiveToFifteen) {
  const EmpdistResult r = Empdist({10.0f}, false);
  EXPECT_FALSE(r.tail_error);
  // Points 1 to 25 are bisection results; point 26 carries the rounding of
  // the running mean, multiplied by 50.
  for (int p = 0; p < kGrid - 1; ++p) {
    EXPECT_NEAR(5.0 + 0.4 * p, r.q[p], 2e-6 * (5.0 + 0.4 * p)) << "point " << p + 1;
  }
  EXPECT_NEAR(15.0, r.q[25], 1e-4);
  EXPECT_EQ(5.0f, r.q[0]);
  EXPECT_NEAR(10.0, TrapezoidMean(r.q), 1e-5);
}

TEST(Empdist, OneGradeOfFifty) {
  // Kernel 33.33 to 66.67; bisection for point 1 starts at 25..75 and
  // collapses at the third midpoint.
  const EmpdistResult r = Empdist({50.0f}, true);
  EXPECT_EQ(31.25f, r.q[0]);
  EXPECT_NEAR(34.6667, r.q[1], 1e-3);
  EXPECT_NEAR(68.75, r.q[25], 1e-3);
  EXPECT_NEAR(50.0, TrapezoidMean(r.q), 1e-4);
}

TEST(Empdist, TonnagesOneTwoThreeAndHundred) {
  const EmpdistResult r = Empdist({1.0f, 2.0f, 3.0f, 100.0f}, false);
  EXPECT_FALSE(r.tail_error);
  EXPECT_NEAR(130.8, r.q[24], 0.05);
  EXPECT_NEAR(r.q[24], r.q[25], 1e-4 * r.q[24]);
  EXPECT_NEAR(26.5, TrapezoidMean(r.q), 1e-4);
  for (int p = 1; p < 24; ++p) EXPECT_LE(r.q[p - 1], r.q[p]) << p;
}

TEST(Empdist, OneGradeOfHundredIsCapped) {
  const EmpdistResult r = Empdist({100.0f}, true);
  EXPECT_EQ(75.0f, r.q[0]);  // the second midpoint of 50..150
  // The kernel is a few units of the last place wide around 100; points that
  // land above 100 are capped.
  for (int p = 1; p < kGrid; ++p) {
    EXPECT_LE(r.q[p], 100.0f) << p;
    EXPECT_TRUE(std::fabs(r.q[p] - 100.0f) < 2e-5f || r.q[p] == 99.999f) << p << ": " << r.q[p];
  }
}

TEST(Empdist, AbsentVariableGetsZeros) {
  const EmpdistResult r = Empdist({0.0f, 0.0f, -1.0f}, true);
  for (float q : r.q) EXPECT_EQ(0.0f, q);
  EXPECT_FALSE(r.tail_error);
}

TEST(Empdist, GradesAboveFortyUseTheNarrowKernel) {
  // A grade of 70: (4d - 100) / 3 = 60 to (2d + 100) / 3 = 80.
  EXPECT_EQ(0.0f, SmoothedCdf({70.0f}, true, 59.99f));
  EXPECT_NEAR(0.5, SmoothedCdf({70.0f}, true, 70.0f), 1e-6);
  EXPECT_EQ(1.0f, SmoothedCdf({70.0f}, true, 80.001f));
  // As a tonnage the same value spreads from 35 to 105.
  EXPECT_NEAR(0.5, SmoothedCdf({70.0f}, false, 70.0f), 1e-6);
  EXPECT_NEAR(25.0 / 70.0, SmoothedCdf({70.0f}, false, 60.0f), 1e-6);
  // Above 100 the kernel turns over (up below dn) and acts as a step at dn,
  // (4d - 100) / 3 = 126.67 for d = 120.
  EXPECT_EQ(0.0f, SmoothedCdf({120.0f}, true, 126.6f));
  EXPECT_EQ(1.0f, SmoothedCdf({120.0f}, true, 126.7f));
}

TEST(Empdist, TailThatCannotRiseIsReportedAndTheGradeCapped) {
  // One grade of 120: every bisection lands on the step at 126.67, above the
  // mean, so the mean adjustment holds points 1 to 25 at 120 and point 26
  // falls just short of them; the repair cannot lift point 25 above 24.
  const EmpdistResult r = Empdist({120.0f}, true);
  ASSERT_TRUE(r.tail_error);
  EXPECT_EQ(120.0f, r.q24);
  EXPECT_EQ(" 119.9993 ", common::PlainReal(r.q25));
  for (float q : r.q) EXPECT_EQ(99.999f, q);
  EXPECT_EQ("EMPDIST ERROR:  5            3             120  119.9993 ",
            EmpdistErrorLine(5, 3, r.q24, r.q25));
}

TEST(Empdist, RunOverSuitesReportsInSuiteAndSlotOrder) {
  PrepState state;
  state.def.nmet = 2;
  Deposit a;
  a.value = {1000.0f, 120.0f, 0.0f};
  Deposit b;
  b.value = {2000.0f, 0.5f, 130.0f};
  state.deposits = {a, b};
  state.suites = {Suite{0, 0, 3, 0.5f}, Suite{1, 1, 7, 0.5f}};
  std::string error;
  ASSERT_TRUE(RunEmpdist(state, &error)) << error;
  ASSERT_EQ(2u, state.messages.size());
  EXPECT_EQ(0, state.messages[0].rfind("EMPDIST ERROR:  1            2 ", 0));
  EXPECT_EQ(0, state.messages[1].rfind("EMPDIST ERROR:  2            3 ", 0));
  EXPECT_EQ(0.0f, state.quantiles[0][2][25]);            // absent from suite 1
  EXPECT_EQ(0.0f, state.quantiles[1][5][25]);            // a slot beyond NVAR
  EXPECT_NEAR(3000.0, state.quantiles[1][0][25], 0.05);  // 1.5 times the tonnage
}

TEST(Empdist, RunStopsAtTheFirstTableThatOverflows) {
  // A tonnage of 3E38 puts the search bound, 1.5 * 3E38 = 4.5E38, beyond the
  // largest float (about 3.4E38).
  PrepState state;
  state.def.data_file = "GT.DAT";
  Deposit a;
  a.value = {3e38f};
  state.deposits = {a};
  state.suites = {Suite{0, 0, 1, 1.0f}};
  std::string error;
  EXPECT_FALSE(RunEmpdist(state, &error));
  EXPECT_EQ("GT.DAT: VALUE 3E+38 IS TOO LARGE", error);
}

TEST(Empdist, QuantitiesBeyondTheFourByteRangeMarkTheTable) {
  // 1.5 * 3E38 (the upper search bound) and 3E38 + 3E38 (the sum) pass the
  // largest 4-byte real, about 3.4E38; 1E30 and its bounds do not.
  EXPECT_TRUE(Empdist({3e38f}, true).overflow);
  EXPECT_TRUE(Empdist({3e38f}, false).overflow);
  EXPECT_TRUE(Empdist({2e38f, 2e38f}, false).overflow);
  EXPECT_TRUE(Empdist({-3e38f, -3e38f}, true).overflow);  // even an absent slot's sum
  const EmpdistResult big = Empdist({1e30f}, true);
  EXPECT_FALSE(big.overflow);
  for (float point : big.q) EXPECT_EQ(99.999f, point);  // capped
}

// kestonb refuses a negative value in a tonnage table, because no tonnage
// table comes out negative: every kernel lies above 0 and the mean adjustment
// keeps the table's mean at the observed one. Random suites of every shape
// (spread, clusters far apart, a heavy top, repeated values) bear that out.
// A grade table can: grades far above 100 % give kernels whose lower end lies
// above the upper one, and the tail repair may then leave point 25 negative.
TEST(Empdist, TonnageTablesNeverGoNegative) {
  std::uint64_t state = 88172645463325252u;
  auto uniform = [&state] {  // xorshift64, in (0, 1)
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return (static_cast<double>(state >> 11) + 0.5) / 9007199254740992.0;
  };
  for (int trial = 0; trial < 2000; ++trial) {
    const int n = 1 + static_cast<int>(uniform() * (trial % 2 ? 500 : 8));
    const double base = std::pow(10.0, 10.0 * uniform());
    const double spread = 0.05 + 5.0 * uniform();
    std::vector<float> values;
    for (int i = 0; i < n; ++i) {
      double x = base;
      switch (trial % 4) {
        case 0:  // log-normal-like: a power of e from a sum of uniforms
          x = base * std::exp(spread * (uniform() + uniform() + uniform() - 1.5));
          break;
        case 1:  // two clusters ten orders apart
          x = uniform() < 0.5 ? 1.0 + uniform() : 1e10 * (1.0 + uniform());
          break;
        case 2:  // a heavy top: a few deposits far above the rest
          x = uniform() < 0.97 ? base : base * std::pow(10.0, 1.0 + 8.0 * uniform());
          break;
        default:  // a few repeated values
          x = base * (1 + static_cast<int>(3.0 * uniform()));
          break;
      }
      values.push_back(static_cast<float>(std::max(1.0, x)));
    }
    const EmpdistResult r = Empdist(values, false);
    ASSERT_FALSE(r.overflow);
    for (int p = 0; p < kGrid; ++p) ASSERT_GT(r.q[p], 0.0f) << "trial " << trial << " point " << p;
  }
  const EmpdistResult grade = Empdist({290.0f, 232.0f}, true);
  EXPECT_TRUE(grade.tail_error);
  EXPECT_LT(grade.q[24], 0.0f);
}

}  // namespace
}  // namespace prep
