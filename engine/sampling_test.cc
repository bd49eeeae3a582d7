#include "engine/sampling.h"

#include <gtest/gtest.h>

#include <random>

#include "common/normal_lookup_reference.h"
#include "common/tables.h"
#include "engine/generator.h"
#include "engine/sampling_reference.h"

namespace engine {
namespace {

constexpr std::int32_t kInverse = 1407677000;  // 16807^-1 mod 2147483647

// A strictly ascending table: p from 0.005 to 0.995, z from -2.5 to 2.5 with
// equal steps (exact in float, so interpolation results can be worked out).
common::NormalTable EvenTable() {
  common::NormalTable t;
  for (int r = 0; r < common::kNormalRows; ++r) {
    t.p[r] = static_cast<float>(0.005 + 0.0099 * r);
    t.z[r] = static_cast<float>(-2.5 + 0.05 * r);
  }
  return t;
}

// A model of one suite with identity factor and linear quantile tables.
SampledModel SimpleModel(int nvar, int nsuite = 1) {
  SampledModel m;
  m.nsuite = nsuite;
  m.nvar = nvar;
  for (int s = 0; s < nsuite; ++s) {
    m.proportion[s] = 1.0f / nsuite;
    for (int v = 0; v < nvar; ++v) {
      m.factor[s][v][v] = 1.0f;
      for (int l = 0; l < common::kGridPoints; ++l)
        m.quantile[s][v][l] = static_cast<float>((v == 0 ? 1000.0 : 1.0) * (l + 1) * (s + 1));
    }
  }
  for (int v = 0; v < nvar; ++v) m.codes[v] = v == 0 ? 19 : v + 1;
  return m;
}

TEST(DepositTest, ElevenDeviatesWhateverNvar) {
  const common::NormalTable t = EvenTable();
  for (int nvar : {1, 2, 10}) {
    const SampledModel m = SimpleModel(nvar);
    std::int32_t a = 4242, b = 4242;
    DrawnDeposit d;
    SuiteTrouble trouble;
    DrawDeposit(a, t, m, d, trouble);
    EXPECT_EQ(Jump(4242, 11), a);
    Amounts amounts{};
    Sampler(t, m).DrawAndAdd(b, amounts, trouble);
    EXPECT_EQ(a, b);
    for (int v = nvar; v < kMaxVariables; ++v) EXPECT_EQ(0.0f, d.value[v]);
  }
}

TEST(DepositTest, IdentityFactorUsesOwnDeviate) {
  const common::NormalTable t = EvenTable();
  const SampledModel m = SimpleModel(3);
  std::int32_t state = 99;
  std::int32_t copy = 99;
  DrawnDeposit d;
  SuiteTrouble trouble;
  DrawDeposit(state, t, m, d, trouble);
  NextUniform(copy);  // the suite deviate
  for (int v = 0; v < 3; ++v) {
    const float z = common::InverseNormalLinear(t, NextUniform(copy));
    const float p = common::NormalProbabilityLinear(t, z);
    EXPECT_EQ(common::ValueAtProbabilityLinear(p, m.quantile[0][v]), d.value[v]) << v;
  }
}

TEST(DepositTest, SuiteChoice) {
  const common::NormalTable t = EvenTable();
  SampledModel m = SimpleModel(1, 2);
  m.proportion = {0.5f, 0.5f};
  DrawnDeposit d;
  SuiteTrouble trouble;
  // The state whose next deviate is exactly 0.5 chooses suite 1 (u <= sum).
  std::int32_t state = MulMod(1073741824, kInverse);
  EXPECT_FALSE(DrawDeposit(state, t, m, d, trouble));
  EXPECT_EQ(0, d.suite);
  state = MulMod(1073742000, kInverse);  // u = 0.50000008, the float above 0.5
  DrawDeposit(state, t, m, d, trouble);
  EXPECT_EQ(1, d.suite);

  // One suite of proportion 1 is found even by a deviate of exactly 1.0.
  m = SimpleModel(1, 1);
  state = MulMod(2147483646, kInverse);
  EXPECT_FALSE(DrawDeposit(state, t, m, d, trouble));
  EXPECT_EQ(0, d.suite);

  // Proportions short of the deviate: the last suite, with the trouble values.
  m = SimpleModel(1, 2);
  m.proportion = {0.25f, 0.25f};
  state = MulMod(2147483646, kInverse);
  EXPECT_TRUE(DrawDeposit(state, t, m, d, trouble));
  EXPECT_EQ(1, d.suite);
  EXPECT_EQ(1.0f, trouble.u);
  EXPECT_EQ(0.5f, trouble.sum);
  EXPECT_EQ("SUITE TROUBLE  1  .5  0 ", SuiteTroubleLine(trouble));
}

TEST(DepositTest, AddDepositTonnageAndGrade) {
  SampledModel m = SimpleModel(3);
  m.codes = {19, 2, 4};
  DrawnDeposit d;
  d.value[0] = 1000000.0f;
  d.value[1] = 2.0f;
  d.value[2] = 0.5f;
  d.value[3] = 9.0f;  // beyond NVAR: adds nothing
  Amounts amounts{};
  AddDeposit(d, m, amounts);
  AddDeposit(d, m, amounts);
  EXPECT_EQ(2000000.0f, amounts[18]);
  EXPECT_EQ(40000.0f, amounts[1]);
  EXPECT_EQ(10000.0f, amounts[3]);
  float rest = 0.0f;
  for (int c : {0, 2, 4, 5, 6}) rest += amounts[c];
  EXPECT_EQ(0.0f, rest);
}

TEST(DepositTest, SamplerEqualsDrawAndAddAsWritten) {
  // A correlated model with several suites whose proportions fall short of 1,
  // drawn both ways from the same states.
  const common::NormalTable t = EvenTable();
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int nvar = 1; nvar <= kMaxVariables; ++nvar) {
    SampledModel m = SimpleModel(nvar, 5);
    for (int s = 0; s < 5; ++s) {
      m.proportion[s] = 0.18f;
      for (int r = 0; r < nvar; ++r)
        for (int c = 0; c <= r; ++c) m.factor[s][r][c] = unit(rng) - 0.3f;
      for (int v = 0; v < nvar; ++v) {
        float value = 0.0f;
        for (int l = 0; l < common::kGridPoints; ++l) m.quantile[s][v][l] = value += unit(rng) * 50;
      }
    }
    for (int v = 1; v < nvar; ++v) m.codes[v] = 1 + (v * 7) % 46;
    const Sampler sampler(t, m);
    std::int32_t a = 777 + nvar, b = 777 + nvar;
    Amounts slow{}, fast{};
    for (int i = 0; i < 3000; ++i) {
      DrawnDeposit d;
      SuiteTrouble ta{}, tb{};
      const bool short_a = DrawDeposit(a, t, m, d, ta);
      AddDeposit(d, m, slow);
      const bool short_b = sampler.DrawAndAdd(b, fast, tb);
      ASSERT_EQ(a, b);
      ASSERT_EQ(short_a, short_b);
      if (short_a) {
        ASSERT_EQ(ta.u, tb.u);
        ASSERT_EQ(ta.sum, tb.sum);
      }
    }
    for (int c = 0; c < common::kCommodities; ++c) EXPECT_EQ(slow[c], fast[c]) << c;
  }
}

}  // namespace
}  // namespace engine
