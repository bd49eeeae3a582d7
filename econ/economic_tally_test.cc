/*
 * Drives EconomicTally with generated deposits and compares what comes out with two independent
 * workings: in-place sums added here in 4-byte arithmetic, and ScreenDepositPlainly for single
 * results. The generators start from fixed numbers, so each run of the tests sees the same
 * deposits. A test parses a scenario from text, edits it, and only then builds the tally, which
 * keeps a reference to it; the scenario must therefore outlive the tally. The sums are compared
 * bit for bit, so both sides must take the deposits in the same order.
 */
#include "econ/economic_tally.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "common/tables.h"
#include "econ/screening_reference.h"
#include "econ/test_scenario.h"

namespace econ {
namespace {

// Owns the contained amounts that VisitedDeposit only points at, so it must stay alive while Visit
// runs.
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
  // The 32-bit product wraps, which unsigned arithmetic defines. Dropping the low 8 bits leaves
  // 24, and dividing by 2^24 gives a value from 0 up to but not including 1.
  auto next = [&x] {
    x = x * 1664525u + 1013904223u;
    return (x >> 8) / 16777216.0;
  };
  for (int i = 1; i <= 20; ++i) {
    // next() stays below 1, so n runs from 0 to 4. An iteration that gets 0 has no deposits, and
    // its sums must stay at zero.
    const int n = static_cast<int>(next() * 5);
    for (int k = 1; k <= n; ++k) {
      const float t = static_cast<float>(std::pow(10.0, 4 + 5 * next()));
      // The elements of a braced list are evaluated from left to right, so the three draws fall to
      // copper, gold and molybdenum in that order on every compiler.
      out.push_back({i,
                     k,
                     t,
                     {static_cast<float>(t * 0.02 * next()), static_cast<float>(t * 1e-6 * next()),
                      static_cast<float>(t * 1e-3 * next())}});
    }
  }
  return out;
}

// Uses EXPECT_TRUE because the ASSERT macros need a function that returns void. A failed parse is
// recorded as a test failure and the scenario is still returned.
Scenario Parsed() {
  Scenario s;
  std::vector<std::string> problems;
  EXPECT_TRUE(ParseScenario("t", kTestScenario, &s, &problems));
  return s;
}

// The codes 2, 4, 3 follow the order in which Deposits() fills `contained`. The result refers to
// `s`, so the caller keeps the scenario in a local variable of its own.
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
  // Float addition depends on the order: 16777216 + 1 + 1 stays at 16777216 when added from the
  // left, while 1 + 1 first gives 16777218. Hence the sum is stored back to a float after each
  // deposit and the deposits are not regrouped.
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
    // Iterations without deposits compare 0 with 0.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(r.deposits[i], r.economic_deposits[i]);
  }
}

TEST(EconomicTallyTest, AtPriceFactorZeroNoDepositIsEconomic) {
  Scenario s = Parsed();
  s.price_factors = {0.0, 1.0};
  const std::vector<Deposit> deposits = Deposits();
  const EconomicTally tally = Tally(s, deposits);
  const auto in_place = InPlace(deposits);
  // Results stand in the order of price_factors, so index 0 is factor 0 and index 1 is factor 1.
  const FactorResults& zero = tally.results()[0];
  int visited = 0, economic_at_one = 0;
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(0, zero.economic_deposits[i]);
    // Exact equality is right here: the sum takes in economic deposits alone, so with none of them
    // nothing has been added to 0.
    EXPECT_EQ(0.0, zero.npv_sum[i]);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(0.0f, zero.economic[k][i]);
    visited += zero.deposits[i];
    economic_at_one += tally.results()[1].economic_deposits[i];
    // Never more economic metal than metal in place.
    for (int k = 0; k < 3; ++k) EXPECT_LE(tally.results()[1].economic[k][i], in_place[k][i]);
  }
  // Deposits are counted whatever their verdict, so the factor without an economic deposit must
  // still have counted the whole list.
  EXPECT_EQ(static_cast<int>(deposits.size()), visited);
  // The spread holds economic and uneconomic deposits at factor 1.
  EXPECT_GT(economic_at_one, 0);
  // Together with the check above, this keeps the comparison with the in-place amounts from
  // passing on a spread where all or none are economic.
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
  // Stops the test here if a call is missing, since the lines below index the vector.
  ASSERT_EQ(3u, depths.size());
  EXPECT_EQ(depths[0], depths[1]);
  EXPECT_EQ(depths[0], depths[2]);
}

// Each deposit's result under each factor, as the tally works it out from its
// plan, is the plain chain's (every lookup and term in place) bit for bit:
// open pit and underground, clamped capacities, a stated range, no ore, mills
// by model, a commodity without a price, the ore tonnage among the codes.
TEST(EconomicTallyTest, EveryDepositsResultIsThePlainChainsBitForBit) {
  std::ifstream example_file(std::string(KESTON_SOURCE_DIR) + "/examples/economic-example.toml",
                             std::ios::binary);
  // The `{}` makes a default iterator, which marks the end of the stream.
  const std::string example(std::istreambuf_iterator<char>(example_file), {});
  struct Case {
    const char* what;
    std::string text;
    int development;
    double rate, royalty, tax, hurdle;
    bool extras;
  };
  const Case cases[] = {
      {"the test scenario", kTestScenario, 0, 0.1, 0, 0, 0, false},
      {"development, royalty, tax, a hurdle", kTestScenario, 3, 0.1, 0.05, 0.3, 1e5, false},
      {"i = 0, one development year", kTestScenario, 1, 0, 0, 0.25, -1e4, false},
      {"extras of two base years", kTestScenario, 0, 1, 0, 0, 0, true},
      {"the example", example, 0, 0.08, 0, 0, 0, false},
      {"the example, development and tax", example, 2, 0.08, 0.04, 0.3, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    std::vector<std::string> problems;
    ASSERT_TRUE(ParseScenario("t", c.text, &s, &problems));
    // The settings from here on replace those of the parsed text, so both texts run under the same
    // three factors and under the case's own rate, taxes and hurdle.
    s.price_factors = {0.5, 1.0, 2.0};
    s.development_years = c.development;
    s.discount_rate = c.rate;
    s.royalty = c.royalty;
    s.tax_rate = c.tax;
    s.hurdle = c.hurdle;
    if (c.extras) s.extras = {{"road", 1e6, 12, 2000}, {"power", 3e5, 7.5, 2024}};
    const std::vector<int> codes = {2, 3, 4, 9, common::kTonnesCommodity};
    EconomicTally tally(s, codes, 3);
    std::uint32_t x = 11;
    auto next = [&x] {
      x = x * 1664525u + 1013904223u;
      return (x >> 8) / 16777216.0;
    };
    int compared = 0, economic = 0, extrapolated = 0;
    for (int n = 0; n < 300; ++n) {
      // The model changes with each deposit (17, 28, 5, 17, ...) while the seed state stays, so
      // the mill and prices the tally keeps for a model must be renewed on each visit.
      const int model = n % 3 == 0 ? 17 : n % 3 == 1 ? 28 : 5;
      // Deposits 0, 50, 100, 150, 200 and 250 have no ore. The others span 1e2 to 1e11 t, wide
      // enough to reach capacities outside a stated range.
      const float t = n % 50 == 0 ? 0.0f : static_cast<float>(std::pow(10.0, 2 + 9 * next()));
      const float c2 = static_cast<float>(t * 0.02 * next());
      const float contained[] = {c2, static_cast<float>(t * 1e-3 * next()),
                                 static_cast<float>(t * 2e-6 * next()), n % 7 == 0 ? 0.0f : c2, t};
      DepositInput input{model, 0, t, {}};
      // Stops one short of the end: the last code is the ore tonnage, which the plain chain
      // receives as `t` and not as a commodity.
      for (std::size_t k = 0; k + 1 < codes.size(); ++k)
        input.contained.push_back({codes[k], contained[k]});
      tally.Visit(model, 4242, {1 + n % 3, 1 + n, t, contained},
                  [&](double factor, double depth, const DepositResult& got) {
                    // The depth is taken over from the tally, so the plain chain starts from the
                    // same depth and the comparison covers what follows from it.
                    input.depth_m = depth;
                    const DepositResult want = ScreenDepositPlainly(s, input, factor);
                    EXPECT_EQ(want.no_ore, got.no_ore);
                    EXPECT_EQ(want.method, got.method);
                    EXPECT_EQ(want.mill, got.mill);
                    EXPECT_EQ(want.capacity_tpd, got.capacity_tpd);
                    EXPECT_EQ(want.life_years, got.life_years);
                    EXPECT_EQ(want.capital, got.capital);
                    EXPECT_EQ(want.operating, got.operating);
                    EXPECT_EQ(want.revenue, got.revenue);
                    EXPECT_EQ(want.yearly, got.yearly);
                    EXPECT_EQ(want.npv, got.npv) << "deposit " << n << " factor " << factor;
                    EXPECT_EQ(want.economic, got.economic);
                    EXPECT_EQ(want.extrapolated, got.extrapolated);
                    ++compared;
                    economic += got.economic;
                    extrapolated += got.extrapolated;
                  });
    }
    // 300 deposits under 3 factors. Without this count the test would pass if the callback were
    // never called.
    EXPECT_EQ(900, compared);
    // The spread reaches both verdicts.
    EXPECT_GT(economic, 0);
    EXPECT_LT(economic, 900);
    if (c.text == kTestScenario) {
      EXPECT_GT(extrapolated, 0);
    }
  }
}

}  // namespace
}  // namespace econ
