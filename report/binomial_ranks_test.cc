#include "report/binomial_ranks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace report {
namespace {

std::optional<int> Rank(const std::string& text) {
  if (text == "-") return std::nullopt;
  return std::stoi(text);
}

// The table holds, for every n from 1 to 4999 and the five levels, the ranks
// computed in integer arithmetic by bench/binomial_ranks_table.py (its header
// says how it was made).
TEST(BinomialRanksTest, EveryCountAtTheFiveLevelsMatchesTheIntegerTable) {
  std::ifstream in(support::SourcePath("report/testdata/binomial_ranks.txt"));
  ASSERT_TRUE(in) << "report/testdata/binomial_ranks.txt";
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int n = 0, level = 0;
    std::string low, high;
    ASSERT_TRUE(fields >> n >> level >> low >> high) << line;
    const RankInterval r = ExactRanks(n, 100 - level, 100);
    ASSERT_EQ(Rank(low), r.low) << line;
    ASSERT_EQ(Rank(high), r.high) << line;
    ++rows;
  }
  EXPECT_EQ(4999 * 5, rows);  // the table is whole
}

// Exact ties with 1/inverse, worked by hand: 1/4 = P(B <= 0) for n = 2 at
// 1/2; P(B <= 1) = 4/8 for n = 3 at 1/2; P(B <= 0) = (19/20)^1 for n = 1.
TEST(BinomialRanksTest, ExactComparisonOfALowerTail) {
  struct Case {
    int n, k, num, den, inverse, sign;
  };
  const Case cases[] = {
      {2, 0, 1, 2, 4, 0},   {2, 0, 1, 2, 5, 1},   {2, 0, 1, 2, 3, -1},     {3, 1, 1, 2, 2, 0},
      {6, 0, 1, 2, 40, -1}, {5, 0, 1, 2, 40, 1},  {1, 0, 1, 20, 1, -1},    {2, 2, 50, 100, 1, 0},
      {4, 1, 3, 4, 256, 1}, {4, 0, 3, 4, 256, 0}, {4, 0, 75, 100, 256, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.sign, CompareLowerTail(c.n, c.k, c.num, c.den, c.inverse))
        << "n " << c.n << " k " << c.k << " p " << c.num << "/" << c.den;
  }
}

// Fractions other than the levels (the chart band's k / n), worked by hand:
// n = 5 at 1/5: P(B >= 4) = 21/3125 <= 1/40 < P(B >= 3) = 181/3125, so u = 4;
// P(B <= 0) = 1024/3125 > 1/40, so no l. Out-of-range arguments give neither.
TEST(BinomialRanksTest, OtherFractionsAndArgumentsOutOfRange) {
  const RankInterval fifth = ExactRanks(5, 1, 5);
  EXPECT_EQ(std::nullopt, fifth.low);
  EXPECT_EQ(4, fifth.high);
  EXPECT_EQ(fifth.high, ExactRanks(5, 2, 10).high);  // not in lowest terms
  for (const RankInterval& r : {ExactRanks(0, 1, 2), ExactRanks(5, 0, 5), ExactRanks(5, 5, 5),
                                ExactRanks(5, -1, 5), ExactRanks(5, 1, 200000)}) {
    EXPECT_FALSE(r.low || r.high);
  }
}

}  // namespace
}  // namespace report
