/*
 * Writes small tables into a temporary folder and compares the file with the expected text byte
 * for byte, so separators, CRLF line ends, quoting and digits are all pinned. The tests call
 * Create, BeginRun, Visit and Commit in the order the writer needs, and read the file only after
 * Commit. A separate test checks the number format alone, and the last one the message of a Create
 * that fails.
 */
#include "econ/deposits_csv.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

#include "tests/support/temp_dir.h"

namespace econ {
namespace {

TEST(FloatTextTest, ReadsBackAsTheSameFloat) {
  // The list covers zero, the largest float, the smallest normal one and a subnormal; 16777217 is
  // not representable and is already 16777216 as a float literal.
  const float values[] = {0.0f,   1.0f,        0.1f, 1338115328.0f, 3.4028235e38f, 1.17549435e-38f,
                          1e-45f, 16777217.0f, 0.3f};
  for (float v : values) {
    const std::string text = FloatText(v);
    // None of the values is negative, so a parse that fails and leaves back untouched shows as a
    // mismatch.
    float back = -1.0f;
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(v, back) << text;
  }
  EXPECT_EQ("0.1", FloatText(0.1f));
  EXPECT_EQ("1338115328", FloatText(1338115328.0f));
}

TEST(DepositsCsvTest, RowsCarryEachRunsCommoditiesAddedInVariableOrder) {
  support::TempDir dir;
  DepositsCsv csv({2, 7, 9});
  std::string err;
  ASSERT_TRUE(csv.Create(dir.File("d.csv"), &err)) << err;
  // Run 1: variables 2 and 3 both copper (2), variable 4 zinc (7).
  csv.BeginRun("A", 1, {2, 2, 7});
  const float big = 16777216.0f;  // 2^24: adding 1 then 1 differs from adding 2
  const float r1[] = {1.0f, 1.0f, 0.5f};
  csv.Visit(1, 0, 1000.0f, r1);
  const float r2[] = {big, 1.0f, 0.25f};
  csv.Visit(1, 1, 2000.0f, r2);
  // Run 2: only commodity 9 (lead).
  csv.BeginRun("A", 2, {9});
  const float r3[] = {3.0f};
  csv.Visit(4, 0, 10.0f, r3);
  ASSERT_TRUE(csv.Commit(&err)) << err;
  EXPECT_EQ(3, csv.rows());
  EXPECT_EQ(
      "area,run,iteration,deposit,ore_tonnage,COPPER,ZINC,LEAD\r\n"
      "A,1,1,1,1000,2,0.5,\r\n"
      "A,1,1,2,2000,16777216,0.25,\r\n"  // 2^24 + 1 rounds to 2^24 in float
      "A,2,4,1,10,,,3\r\n",
      dir.Read("d.csv"));
}

TEST(DepositsCsvTest, AScreenedDepositHasOneRowPerPriceFactorAfterItsOwnColumns) {
  support::TempDir dir;
  DepositsCsv csv({2}, true);
  std::string err;
  ASSERT_TRUE(csv.Create(dir.File("d.csv"), &err)) << err;
  csv.BeginRun("A", 3, {2});
  const float cu[] = {0.5f};
  // Deposit index 4 is written as 5, while iteration 2 stays 2.
  csv.Visit(2, 4, 1000.0f, cu);
  DepositResult r;
  r.method = "pit, small";  // a name from the scenario is quoted when it must be
  r.mill = "flotation";
  r.capacity_tpd = 0.1;
  r.life_years = 1.0 / 3.0;
  r.capital = 1e15;
  r.operating = 2.5;
  r.revenue = 3;
  r.npv = -1.0 / 3.0;
  r.extrapolated = true;
  csv.Screened(0.8, 250.0, r);
  r.npv = 0.1 + 0.2;  // 0.30000000000000004: every digit of the double
  r.economic = true;
  csv.Screened(1.0, 250.0, r);
  // The run has copper, so its amount of zero is written as 0 and not as an empty field.
  const float none[] = {0.0f};
  csv.Visit(2, 5, 0.0f, none);
  DepositResult no_ore;
  no_ore.no_ore = true;
  csv.Screened(0.8, 12.5, no_ore);
  ASSERT_TRUE(csv.Commit(&err)) << err;
  // Two price factors for the first deposit and one for the second make three rows but two
  // deposits.
  EXPECT_EQ(3, csv.rows());
  EXPECT_EQ(2, csv.deposits());
  EXPECT_EQ(
      "area,run,iteration,deposit,ore_tonnage,COPPER,price_factor,depth_m,method,mill,"
      "capacity_tpd,life_years,capital,operating_per_year,revenue_per_year,npv,economic,"
      "extrapolated,no_ore\r\n"
      "A,3,2,5,1000,0.5,0.8,250,\"pit, small\",flotation,0.1,0.3333333333333333,1e+15,2.5,3,"
      "-0.3333333333333333,false,true,false\r\n"
      "A,3,2,5,1000,0.5,1,250,\"pit, small\",flotation,0.1,0.3333333333333333,1e+15,2.5,3,"
      "0.30000000000000004,true,true,false\r\n"
      "A,3,2,6,0,0,0.8,12.5,,,0,0,0,0,0,0,false,false,true\r\n",
      dir.Read("d.csv"));
}

TEST(DepositsCsvTest, AFolderThatCannotHoldTheFileIsNamed) {
  support::TempDir dir;
  DepositsCsv csv({2});
  std::string err;
  EXPECT_FALSE(csv.Create(dir.File("none/d.csv"), &err));
  const std::string named = dir.File("none/d.csv") + ": ";
  EXPECT_EQ(named, err.substr(0, named.size()));
  // Some cause must follow the path, and on one line; its wording is left open.
  EXPECT_LT(named.size(), err.size());
  EXPECT_EQ(std::string::npos, err.find('\n'));
}

}  // namespace
}  // namespace econ
