#include "prep/normal_score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/file_open.h"
#include "common/normal_lookup_reference.h"
#include "prep/normal_score_reference.h"
#include "tests/support/temp_dir.h"

namespace prep {
namespace {

const common::NormalTable& Table() {
  static const common::NormalTable table = [] {
    common::NormalTable t;
    std::string contents, error;
    common::ReadWholeFile("", support::SourcePath("examples/TNTABLE.DAT"), contents, &error);
    EXPECT_TRUE(common::ParseNormalTable("TNTABLE.DAT", contents, t, &error)) << error;
    return t;
  }();
  return table;
}

QuantileTable Linear(float first, float step) {
  QuantileTable t{};
  for (int p = 0; p < kGrid; ++p) t[p] = first + step * static_cast<float>(p);
  return t;
}

TEST(NormalScores, SymmetricAroundZeroUpToTheTable) {
  const NormalScores u = ComputeNormalScores(Table());
  EXPECT_NEAR(-2.5758, u[0], 0.01);  // the normal value at 0.005
  EXPECT_NEAR(2.5758, u[99], 0.01);
  EXPECT_NEAR(0.0, u[49] + u[50], 1e-4);
  for (int i = 1; i < kScores; ++i) EXPECT_LT(u[i - 1], u[i]);
}

TEST(Conversion, IndependentPairGivesNearZero) {
  // Under correlation 0 the grid integrates A and B separately, so their
  // mean product is the product of the two table means.
  const common::NormalTable& t = Table();
  const QuantileTable a = Linear(1.0f, 1.0f);
  const QuantileTable b = Linear(50.0f, -1.5f);  // falling, so the product matters
  double ma = 0, mb = 0;
  const NormalScores u = ComputeNormalScores(t);
  for (int i = 0; i < kScores; ++i) {
    ma += common::ValueAtProbabilityLinear(common::NormalProbabilityLinear(t, u[i]), a);
    mb += common::ValueAtProbabilityLinear(common::NormalProbabilityLinear(t, u[i]), b);
  }
  const float target = static_cast<float>(ma / kScores * (mb / kScores));
  const Converter converter(t);
  const std::optional<float> rho = converter.Convert(target, a, b);
  ASSERT_TRUE(rho.has_value());
  EXPECT_NEAR(0.0, *rho, 1e-3);
}

TEST(Conversion, TargetAboveReachGivesTheLastCandidate) {
  const common::NormalTable& t = Table();
  const QuantileTable a = Linear(1.0f, 1.0f);
  const Converter converter(t);
  // Twice the largest product: no correlation reaches it, and the relative
  // error still falls visibly at every step.
  const std::optional<float> rho = converter.Convert(2.0f * 26 * 26, a, a);
  ASSERT_TRUE(rho.has_value());
  // The lower angle rises every step, so the candidates are sin(2 theta_n)
  // with theta_n = h (1 - 2^(1-n)); the kept one is the last whose relative
  // error still fell in single precision, just below 1.
  std::vector<float> candidates;
  float h = 0.7853975f, g = -0.7853975f;
  for (int i = 0; i < 16; ++i) {
    const float theta = static_cast<float>((static_cast<double>(h) + g) / 2.0);
    g = theta;
    candidates.push_back(static_cast<float>(std::sin(2.0 * theta)));
  }
  EXPECT_NE(candidates.end(), std::find(candidates.begin() + 10, candidates.end(), *rho));
  EXPECT_GT(*rho, 0.999999f);
  EXPECT_LE(*rho, 1.0f);
  EXPECT_EQ(*rho, ConvertReference(t, 2.0f * 26 * 26, a, a).value_or(-2.0f));
}

TEST(Conversion, NoStepBelowTheErrorLimitIsNoFit) {
  const Converter converter(Table());
  const QuantileTable a = Linear(1.0f, 1.0f);
  // A mean product far below anything the tables give: every relative error
  // is above 9999.9.
  EXPECT_FALSE(converter.Convert(1e-4f, a, a).has_value());
}

TEST(Conversion, FastVersionEqualsTheRulesStepByStep) {
  const common::NormalTable& t = Table();
  const Converter converter(t);
  struct Case {
    QuantileTable a, b;
    float target;
  } cases[] = {
      {Linear(0.5f, 0.37f), Linear(1e6f, 2.5e5f), 1.1e7f},
      {Linear(2.0f, 0.01f), Linear(0.1f, 0.2f), 5.2f},
      {Linear(1e-4f, 3e-6f), Linear(99.0f, 0.03f), 0.0123f},
  };
  for (const Case& c : cases) {
    const std::optional<float> fast = converter.Convert(c.target, c.a, c.b);
    const std::optional<float> ref = ConvertReference(t, c.target, c.a, c.b);
    ASSERT_EQ(ref.has_value(), fast.has_value());
    if (ref) {
      EXPECT_EQ(*ref, *fast);
    }
  }
}

}  // namespace
}  // namespace prep
