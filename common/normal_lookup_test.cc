/*
 * Checks the bucketed lookups of NormalLookups against the linear searches and against results
 * worked out by hand. The first test runs both over seeded random tables and compares row and
 * value at each key, which shows that they agree but not that they are right. The other tests send
 * short case lists through ExpectCases, which holds both implementations to the same expected
 * value, so an error common to the two is caught as well. Their tables are the even one, the
 * shipped one, or grid values rising in equal steps.
 */
#include "common/normal_lookup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/file_open.h"
#include "common/normal_lookup_reference.h"
#include "tests/support/temp_dir.h"

namespace common {
namespace {

// A strictly ascending table: p from 0.005 to 0.995, z from -2.5 to 2.5 with
// equal steps (exact in float, so interpolation results can be worked out).
NormalTable EvenTable() {
  NormalTable t;
  for (int r = 0; r < kNormalRows; ++r) {
    // Row 0 holds 0.005 and row 99, the last one searched, 0.005 + 0.0099 x 99 = 0.9851, so keys
    // below and beyond the searched rows both exist within 0 to 1.
    t.p[r] = static_cast<float>(0.005 + 0.0099 * r);
    t.z[r] = static_cast<float>(-2.5 + 0.05 * r);
  }
  return t;
}

// The table shipped with the programs.
const NormalTable& ShippedTable() {
  static const NormalTable table = [] {
    NormalTable t;
    std::string contents, error;
    ReadWholeFile("", support::SourcePath("examples/TNTABLE.DAT"), contents, &error);
    // A fatal ASSERT returns without a value, which a lambda returning a table cannot do, hence
    // EXPECT.
    EXPECT_TRUE(ParseNormalTable("TNTABLE.DAT", contents, t, &error)) << error;
    return t;
  }();
  return table;
}

// A random ascending table; with `ties`, neighbouring rows may be equal.
NormalTable RandomTable(std::mt19937& rng, bool ties) {
  std::uniform_real_distribution<float> step(0.0f, 1.0f);
  std::bernoulli_distribution equal(0.2);
  NormalTable t;
  float p = 0.0f, z = 0.0f;
  std::vector<float> ps, zs;
  for (int r = 0; r < kNormalRows; ++r) {
    // A skipped step repeats both sums, so a tie appears in the p and z columns at the same row.
    if (!(ties && equal(rng))) {
      p += step(rng);
      z += step(rng);
    }
    ps.push_back(p);
    zs.push_back(z);
  }
  for (int r = 0; r < kNormalRows; ++r) {
    // Here p is the sum at the last row, so that row becomes 1 / 1.02 + 0.001, about 0.981, and no
    // row is below 0.001. Draws from 0 to 1 can therefore land below the first row and beyond the
    // last.
    t.p[r] = ps[r] / (p * 1.02f) + 0.001f;
    // Subtracting half the total centres the column around 0, so keys of both signs occur.
    t.z[r] = zs[r] - z / 2;
  }
  return t;
}

GridValues Linear(float first, float step) {
  GridValues t{};
  for (int k = 0; k < kGridPoints; ++k) t[k] = first + step * static_cast<float>(k);
  return t;
}

struct Case {
  float x;
  float want;
  bool near = false;  // want is worked out in float: within 4 ulps
};

using Lookup = std::function<float(float)>;

// Both the lookup the programs run and the linear search give `want`.
void ExpectCases(const std::vector<Case>& cases, const Lookup& fast, const Lookup& linear) {
  for (const Case& c : cases) {
    if (c.near) {
      EXPECT_FLOAT_EQ(c.want, fast(c.x)) << c.x;
      EXPECT_FLOAT_EQ(c.want, linear(c.x)) << c.x;
    } else {
      EXPECT_EQ(c.want, fast(c.x)) << c.x;
      EXPECT_EQ(c.want, linear(c.x)) << c.x;
    }
  }
}

TEST(NormalLookupsTest, SameRowsAsLinearSearchesForAnyAscendingTable) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int trial = 0; trial < 40; ++trial) {
    const NormalTable t = RandomTable(rng, trial % 2 == 1);
    // The lookups keep a reference to the table, so t has to be declared first and outlive them.
    const NormalLookups fast(t);
    std::vector<float> us = {4.656612875E-10f, 1.0f, 0.5f}, ys = {0.0f};
    for (int r = 0; r < kNormalRows; ++r) {
      // Each row's key is tried with the floats just below and above it, where a mix-up of > and
      // >= would pick a different row.
      us.insert(us.end(), {t.p[r], std::nextafter(t.p[r], 0.0f), std::nextafter(t.p[r], 2.0f)});
      ys.insert(ys.end(), {t.z[r], std::nextafter(t.z[r], -9.0f), std::nextafter(t.z[r], 9.0f)});
    }
    for (int i = 0; i < 3000; ++i) {
      us.push_back(unit(rng));
      // The keys run from 1 below the first row to 1 above row 101, so they also fall between rows
      // 100 and 101, where the answer must already be 0.999.
      ys.push_back(t.z[0] - 1 + unit(rng) * (t.z[100] - t.z[0] + 2));
    }
    for (float u : us) {
      // Rows are compared before values, so a failure tells a wrong row from a wrong
      // interpolation.
      ASSERT_EQ(InverseNormalRowLinear(t, u), fast.InverseNormalRow(u)) << u;
      ASSERT_EQ(InverseNormalLinear(t, u), fast.InverseNormal(u)) << u;
    }
    for (float y : ys) {
      ASSERT_EQ(NormalProbabilityRowLinear(t, y), fast.NormalProbabilityRow(y)) << y;
      ASSERT_EQ(NormalProbabilityLinear(t, y), fast.NormalProbability(y)) << y;
    }
  }
  const auto& grid = ProbabilityGrid();
  GridValues r{};
  // Squares give each interval its own slope, so interpolating in a neighbouring interval changes
  // the result; equally spaced values would hide that.
  for (int k = 0; k < kGridPoints; ++k) r[k] = static_cast<float>(k * k);
  std::vector<float> ps;
  for (float g : grid) ps.insert(ps.end(), {g, std::nextafter(g, 0.0f), std::nextafter(g, 2.0f)});
  for (int i = 0; i <= 100000; ++i) ps.push_back(static_cast<float>(i / 100000.0));
  for (float p : ps) {
    // At 0 and below or 1 and above the value lookup returns an end value without searching, so
    // rows are compared only in between.
    if (p > 0.0f && p < 1.0f) {
      ASSERT_EQ(GridRowLinear(p), NormalLookups::GridRow(p)) << p;
    }
    ASSERT_EQ(ValueAtProbabilityLinear(p, r), NormalLookups::ValueAtProbability(p, r)) << p;
  }
}

TEST(NormalLookupsTest, InverseNormal) {
  {
    const NormalTable t = EvenTable();
    const NormalLookups fast(t);
    // Carried in double and rounded once, as in the lookup, because this case is compared for
    // exact equality.
    const float beyond = static_cast<float>(double(t.z[99]) + (double(t.z[99]) - t.z[98]));
    ExpectCases(
        {
            // Below TP(1): the first interval extended, TZ(1) - (TZ(2) - TZ(1)).
            {0.001f, static_cast<float>(-2.5f - (t.z[1] - t.z[0]))},
            // At or beyond TP(100): the last interval extended.
            {t.p[99], beyond},
            {1.0f, beyond},
            // Exactly on TP(j) (j >= 2) the first row above is j + 1, so w = 1: TZ(j).
            {t.p[10], t.z[10]},
        },
        [&](float u) { return fast.InverseNormal(u); },
        [&](float u) { return InverseNormalLinear(t, u); });
  }
  const NormalTable& t = ShippedTable();
  const NormalLookups fast(t);
  ExpectCases(
      {
          {t.p[0], t.z[0]},  // on TP(1): not below, w = 1 at row 2
          {t.p[0] / 2, 2.0f * t.z[0] - t.z[1]},
          {t.p[99], 2.0f * t.z[99] - t.z[98]},
          {0.99999f, 2.0f * t.z[99] - t.z[98]},
          {t.p[30], t.z[30]},
          {0.5f, 0.0f, true},
      },
      [&](float u) { return fast.InverseNormal(u); },
      [&](float u) { return InverseNormalLinear(t, u); });
}

// The end results are the constants 0.001 and 0.999, not table entries: in the even table z[0]
// gives 0.001 although p[0] is 0.005.
TEST(NormalLookupsTest, NormalProbability) {
  {
    const NormalTable t = EvenTable();
    const NormalLookups fast(t);
    // Half way between rows 50 and 51 (from 0): w = 0.5.
    const float mid = static_cast<float>((double(t.z[50]) + t.z[51]) / 2);
    ExpectCases(
        {
            {t.z[0], 0.001f},
            {-40.0f, 0.001f},
            {t.z[99], 0.999f},
            {40.0f, 0.999f},
            {mid, static_cast<float>(0.5 * t.p[50] + 0.5 * t.p[51])},
        },
        [&](float y) { return fast.NormalProbability(y); },
        [&](float y) { return NormalProbabilityLinear(t, y); });
  }
  const NormalTable& t = ShippedTable();
  const NormalLookups fast(t);
  ExpectCases(
      {
          {t.z[0], 0.001f},
          {-10.0f, 0.001f},
          {t.z[99], 0.999f},
          {t.z[100], 0.999f},  // row 101 is never searched
          {t.z[50], t.p[50]},  // a row's value comes back exactly
          {(t.z[10] + t.z[11]) / 2, (t.p[10] + t.p[11]) / 2, true},
      },
      [&](float y) { return fast.NormalProbability(y); },
      [&](float y) { return NormalProbabilityLinear(t, y); });
}

TEST(NormalLookupsTest, ValueAtProbability) {
  const auto& grid = ProbabilityGrid();
  const GridValues tens = Linear(0.0f, 10.0f);
  // 0.02 lies half way between the grid points 0 and 0.04, so w = 0.5 and the result is 0.5 x 0 +
  // 0.5 x 10 = 5.
  std::vector<Case> cases = {{0.0f, 0.0f}, {-1.0f, 0.0f}, {1.0f, 250.0f}, {0.02f, 5.0f}};
  // A grid point gives exactly its value (the test is >=, so w = 0).
  for (int k = 1; k < 25; ++k) cases.push_back({grid[k], tens[k]});
  ExpectCases(
      cases, [&](float p) { return NormalLookups::ValueAtProbability(p, tens); },
      [&](float p) { return ValueAtProbabilityLinear(p, tens); });

  // The values run from 3 to 28. At 0.99, w = (1 - 0.99) / 0.04 = 0.25, which gives 0.25 x 27 +
  // 0.75 x 28 = 27.75.
  const GridValues q = Linear(3.0f, 1.0f);
  ExpectCases(
      {
          {0.0f, 3.0f},
          {-1.0f, 3.0f},
          {1.0f, 28.0f},
          {1.5f, 28.0f},
          {0.04f, 4.0f},
          {0.02f, 3.5f, true},
          {0.99f, 27.75f, true},
      },
      [&](float p) { return NormalLookups::ValueAtProbability(p, q); },
      [&](float p) { return ValueAtProbabilityLinear(p, q); });
}

}  // namespace
}  // namespace common
