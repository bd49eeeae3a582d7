/*
 * Runs the correlation step on small made-up models and compares its factors, screen lines and
 * messages exactly with expected values. A model starts out with conversions that all fit; a case
 * may then overwrite chosen mean products to force a missing fit or an impossible matrix. That has
 * to happen before the run, which reads the mean products and fills the factors in the same state.
 * Expected correlations come from converting single pairs directly, outside the suite order.
 */
#include "prep/correlations.h"

#include <gtest/gtest.h>

#include "common/file_open.h"
#include "prep/cholesky.h"
#include "prep/normal_score.h"
#include "tests/support/temp_dir.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace prep {
namespace {

common::NormalTable Table() {
  common::NormalTable t;
  std::string contents, error;
  common::ReadWholeFile("", support::SourcePath("examples/TNTABLE.DAT"), contents, &error);
  EXPECT_TRUE(common::ParseNormalTable("TNTABLE.DAT", contents, t, &error)) << error;
  return t;
}

QuantileTable Linear(float first, float step) {
  QuantileTable t{};
  for (int p = 0; p < kGrid; ++p) t[p] = first + step * static_cast<float>(p);
  return t;
}

// A model whose suites have slots 1 to `present` filled with rising tables and
// mean products a little above the independent value, so that every
// conversion fits; tests then spoil chosen mean products.
PrepState Model(const std::vector<int>& present) {
  PrepState state;
  state.normal = Table();
  state.def.nmet = 9;
  for (std::size_t s = 0; s < present.size(); ++s) {
    // Slots beyond the present count keep all-zero tables, and that is what makes them absent.
    state.suites.push_back(Suite{static_cast<int>(s), static_cast<int>(s), 1, 0.0f});
    std::array<QuantileTable, kMaxVariables> q{};
    Matrix m{};
    // The start and step differ by slot and the step also by suite, so a value taken from the
    // wrong pair or suite can show up as a mismatch.
    for (int v = 0; v < present[s]; ++v) q[v] = Linear(1.0f + v, 0.5f + 0.1f * v + 0.01f * s);
    for (int j = 0; j < present[s]; ++j) {
      for (int k = 0; k < present[s]; ++k) {
        // The ends of a straight table add up to twice its mean, hence the 0.25 below. For slots 0
        // and 1 of suite 0 the sums are 1 + 13.5 = 14.5 and 2 + 17 = 19, the independent value is
        // 68.875, and the factor 1.02 raises it to about 70.25.
        const float mj = q[j][0] + q[j][25], mk = q[k][0] + q[k][25];
        m[j][k] = 0.25f * mj * mk * (1.0f + 0.01f * (j + k + 1));
      }
    }
    state.quantiles.push_back(q);
    state.mean_products.push_back(m);
  }
  return state;
}

std::vector<std::string> Correlate(PrepState& state) {
  std::vector<std::string> screen;
  CorrelateSuites(state, [&screen](const std::string& line) { screen.push_back(line); });
  return screen;
}

// Takes zero-based slots, k outer and j inner. A missing fit gives -9, which no correlation can
// equal, so it cannot pass for a real result.
float Conversion(const PrepState& state, int s, int k, int j) {
  const Converter converter(state.normal);
  return converter
      .Convert(state.mean_products[s][k][j], state.quantiles[s][k], state.quantiles[s][j])
      .value_or(-9.0f);
}

TEST(CorrelateSuites, FactorsFromTheLowerTriangleConversions) {
  PrepState state = Model({3, 2});
  const std::vector<std::string> screen = Correlate(state);
  EXPECT_EQ((std::vector<std::string>{"SUITE  1  OUT OF  2 ", "SUITE  2  OUT OF  2 "}), screen);
  ASSERT_EQ(2u, state.factors.size());
  Matrix r{};
  // The unit diagonal covers absent slots too; only entries below it are filled, since the factor
  // reads no others.
  for (int k = 0; k < kMaxVariables; ++k) r[k][k] = 1.0f;
  r[1][0] = Conversion(state, 0, 1, 0);
  r[2][0] = Conversion(state, 0, 2, 0);
  r[2][1] = Conversion(state, 0, 2, 1);
  Matrix l;
  FactorWithRepair(r, PresentSlots(state.quantiles[0]), l);
  EXPECT_EQ(l, state.factors[0]);
  // With a unit diagonal, the first column of a Cholesky factor is the correlation itself, so this
  // entry can be compared without factoring.
  EXPECT_EQ(Conversion(state, 1, 1, 0), state.factors[1][1][0]);
  EXPECT_EQ(1.0f, state.factors[1][2][2]);  // absent in suite 2
  EXPECT_TRUE(state.messages.empty());
}

TEST(CorrelateSuites, NoFitTakesTheValueOfTheConversionBefore) {
  PrepState state = Model({3});
  // The order is (1,2) (1,3) (2,1) (2,3) (3,1) (3,2); (2,1) has no fit and
  // takes the value of (1,3), which the factor itself never needs.
  state.mean_products[0][1][0] = 1e-6f;
  const std::vector<std::string> screen = Correlate(state);
  EXPECT_EQ(
      (std::vector<std::string>{"SUITE  1  OUT OF  1 ", "NO FIT FOR SUITE 1, VARIABLES 2 AND 1"}),
      screen);
  EXPECT_EQ(Conversion(state, 0, 0, 2), state.factors[0][1][0]);
}

TEST(CorrelateSuites, FallbackChainRunsBackToZeroBeforeTheFirstConversion) {
  PrepState state = Model({3});
  // These are the first three conversions of the run, (1,2), (1,3) and (2,1), so the chain finds
  // no earlier value to stop at.
  state.mean_products[0][0][1] = 1e-6f;
  state.mean_products[0][0][2] = 1e-6f;
  state.mean_products[0][1][0] = 1e-6f;
  const std::vector<std::string> screen = Correlate(state);
  EXPECT_EQ((std::vector<std::string>{
                "SUITE  1  OUT OF  1 ", "NO FIT FOR SUITE 1, VARIABLES 1 AND 2",
                "NO FIT FOR SUITE 1, VARIABLES 1 AND 3", "NO FIT FOR SUITE 1, VARIABLES 2 AND 1"}),
            screen);
  EXPECT_EQ(0.0f, state.factors[0][1][0]);
  // A correlation of 0 leaves the second diagonal entry at sqrt(1 - 0) = 1.
  EXPECT_EQ(1.0f, state.factors[0][1][1]);
}

TEST(CorrelateSuites, FallbackCrossesIntoThePreviousSuite) {
  PrepState state = Model({3, 2});
  // Suite 2's conversions (1,2) and (2,1) both fail: (2,1) takes the value of
  // suite 1's last conversion, (3,2).
  state.mean_products[1][0][1] = 1e-6f;
  state.mean_products[1][1][0] = 1e-6f;
  const std::vector<std::string> screen = Correlate(state);
  EXPECT_EQ((std::vector<std::string>{"SUITE  1  OUT OF  2 ", "SUITE  2  OUT OF  2 ",
                                      "NO FIT FOR SUITE 2, VARIABLES 1 AND 2",
                                      "NO FIT FOR SUITE 2, VARIABLES 2 AND 1"}),
            screen);
  EXPECT_EQ(Conversion(state, 0, 2, 1), state.factors[1][1][0]);
}

TEST(CorrelateSuites, InconsistentRowsAreReportedPerRow) {
  PrepState state = Model({3});
  // Strong positive products for (2,1) and (3,1), a strong negative pull for
  // (3,2): no positive definite matrix has them.
  const float top = state.mean_products[0][1][0];
  // Relative to the independent value, the products for (2,1), (3,1) and (3,2) become 1.02 * 1.3 =
  // 1.326, 1.03 * 1.3 = 1.339 and 1.04 * 0.7 = 0.728.
  state.mean_products[0][1][0] = top * 1.3f;
  state.mean_products[0][2][0] = state.mean_products[0][2][0] * 1.3f;
  state.mean_products[0][2][1] = state.mean_products[0][2][1] * 0.7f;
  Correlate(state);
  EXPECT_EQ(std::vector<std::string>{"INCONSISTENT CORRELATIONS"}, state.messages);
  EXPECT_EQ(0.0f, state.factors[0][2][2]);
}

#ifdef _OPENMP
TEST(CorrelateSuites, SameResultsOnOneThreadAndOnMany) {
  PrepState one = Model({10, 9, 8, 4, 2});
  one.mean_products[2][3][1] = 1e-6f;  // a fallback inside the parallel part
  // Copied before either run, so both start from the same input with empty results.
  PrepState many = one;
  const int saved = omp_get_max_threads();
  omp_set_num_threads(1);
  const std::vector<std::string> screen_one = Correlate(one);
  omp_set_num_threads(6);
  const std::vector<std::string> screen_many = Correlate(many);
  // The thread count outlives this test, so it is put back before the checks.
  omp_set_num_threads(saved);
  EXPECT_EQ(screen_one, screen_many);
  EXPECT_EQ(one.factors, many.factors);
  EXPECT_EQ(one.messages, many.messages);
  // Index 3 follows the lines of suites 1 to 3, because a suite's misses come after its own
  // heading.
  EXPECT_EQ("NO FIT FOR SUITE 3, VARIABLES 4 AND 2", screen_one.at(3));
}
#endif

// With q present slots there are q (q - 1) ordered pairs, and half of them have j below k: 10
// slots give 90 and 45.
TEST(CountConversions, RulesCountAndLowerTriangle) {
  const PrepState state = Model({10, 9, 8});
  const ConversionCount count = CountConversions(state);
  EXPECT_EQ(90 + 72 + 56, count.rules);
  EXPECT_EQ(45 + 36 + 28, count.computed);
}

}  // namespace
}  // namespace prep
