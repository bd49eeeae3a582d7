#include "econ/economic_tally.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "econ/test_scenario.h"

namespace econ {
namespace {

struct Deposit {
  int iteration, deposit;
  float tonnage;
  std::vector<float> contained;
};

// A fixed spread of deposits over 20 iterations: up to four per iteration,
// tonnages from 1e4 to 1e9 t, copper, gold and molybdenum (unpriced).
std::vector<Deposit> Deposits() {
  std::vector<Deposit> out;
  std::uint32_t x = 2027;
  auto next = [&x] {
    x = x * 1664525u + 1013904223u;
    return (x >> 8) / 16777216.0;
  };
  for (int i = 1; i <= 20; ++i) {
    const int n = static_cast<int>(next() * 5);
    for (int k = 1; k <= n; ++k) {
      const float t = static_cast<float>(std::pow(10.0, 4 + 5 * next()));
      out.push_back({i,
                     k,
                     t,
                     {static_cast<float>(t * 0.02 * next()), static_cast<float>(t * 1e-6 * next()),
                      static_cast<float>(t * 1e-3 * next())}});
    }
  }
  return out;
}

Scenario Parsed() {
  Scenario s;
  std::vector<std::string> problems;
  EXPECT_TRUE(ParseScenario("t", kTestScenario, &s, &problems));
  return s;
}

EconomicTally Tally(const Scenario& s, const std::vector<Deposit>& deposits) {
  EconomicTally tally(s, {2, 4, 3}, 20);
  for (const Deposit& d : deposits) {
    tally.Visit(17, 123456789, {d.iteration, d.deposit, d.tonnage, d.contained.data()});
  }
  return tally;
}

// The in-place sums as the simulation makes them: 4-byte, deposit order.
std::vector<std::vector<float>> InPlace(const std::vector<Deposit>& deposits) {
  std::vector<std::vector<float>> sums(3, std::vector<float>(20, 0.0f));
  for (const Deposit& d : deposits)
    for (int k = 0; k < 3; ++k)
      sums[k][d.iteration - 1] = sums[k][d.iteration - 1] + d.contained[k];
  return sums;
}

TEST(EconomicTallyTest, WithoutCostsEveryDepositIsEconomicAndTheAmountsAreTheInPlaceOnes) {
  Scenario s = Parsed();
  for (auto& [name, f] : s.facilities) f.capital.a = f.operating.a = 0;
  for (Price& p : s.prices) p.charge = 0;
  s.price_factors = {1.0, 0.5};
  const std::vector<Deposit> deposits = Deposits();
  const EconomicTally tally = Tally(s, deposits);
  const auto in_place = InPlace(deposits);
  ASSERT_EQ(2u, tally.results().size());
  for (const FactorResults& r : tally.results()) {
    for (int k = 0; k < 3; ++k) {
      for (int i = 0; i < 20; ++i) {
        // Bit for bit, also molybdenum, which has no price but is in the ore.
        EXPECT_EQ(in_place[k][i], r.economic[k][i]) << r.factor << " " << k << " " << i;
      }
    }
    for (int i = 0; i < 20; ++i) EXPECT_EQ(r.deposits[i], r.economic_deposits[i]);
  }
}

TEST(EconomicTallyTest, AtPriceFactorZeroNoDepositIsEconomic) {
  Scenario s = Parsed();
  s.price_factors = {0.0, 1.0};
  const std::vector<Deposit> deposits = Deposits();
  const EconomicTally tally = Tally(s, deposits);
  const auto in_place = InPlace(deposits);
  const FactorResults& zero = tally.results()[0];
  int visited = 0, economic_at_one = 0;
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(0, zero.economic_deposits[i]);
    EXPECT_EQ(0.0, zero.npv_sum[i]);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(0.0f, zero.economic[k][i]);
    visited += zero.deposits[i];
    economic_at_one += tally.results()[1].economic_deposits[i];
    // Never more economic metal than metal in place.
    for (int k = 0; k < 3; ++k) EXPECT_LE(tally.results()[1].economic[k][i], in_place[k][i]);
  }
  EXPECT_EQ(static_cast<int>(deposits.size()), visited);
  // The spread holds economic and uneconomic deposits at factor 1.
  EXPECT_GT(economic_at_one, 0);
  EXPECT_LT(economic_at_one, visited);
}

TEST(EconomicTallyTest, DepthsAreTheSameForEveryFactor) {
  Scenario s = Parsed();
  s.price_factors = {0.5, 1.0, 2.0};
  EconomicTally tally(s, {2}, 1);
  std::vector<double> depths;
  const float copper = 1e4f;
  tally.Visit(5, 99, {1, 1, 1e6f, &copper},
              [&](double, double depth, const DepositResult&) { depths.push_back(depth); });
  ASSERT_EQ(3u, depths.size());
  EXPECT_EQ(depths[0], depths[1]);
  EXPECT_EQ(depths[0], depths[2]);
}

}  // namespace
}  // namespace econ
