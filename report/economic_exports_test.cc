// The economic screenings in the CSV file and the JSON report.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "report/economic_csv.h"
#include "report/economic_fixture.h"
#include "report/economic_json.h"
#include "report/json_report.h"

namespace report {
namespace {

// A failed summary is reported with its error text but does not stop the test, so the checks that
// follow may fail as well.
struct Fixture {
  AreaSummary area;
  std::vector<ScenarioSummary> econ;
  explicit Fixture(record::AreaRecord r) {
    std::string error;
    EXPECT_TRUE(SummarizeAreaAndEconomics("E1", std::move(r), &area, &econ, &error)) << error;
  }
};

// Splits at each comma without regard to quotes, which holds as long as no field contains one.
// Each line must end in CR, which is checked and then removed.
std::vector<std::vector<std::string>> Rows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(csv);
  std::string line;
  while (std::getline(in, line)) {
    EXPECT_EQ('\r', line.back());
    line.pop_back();
    std::vector<std::string> fields;
    std::stringstream fs(line);
    std::string f;
    while (std::getline(fs, f, ',')) fields.push_back(f);
    // getline yields nothing after a final comma, so the empty last field is added here; otherwise
    // such a row would seem one column short.
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    rows.push_back(fields);
  }
  return rows;
}

TEST(EconomicExportsTest, CsvRowsCarryTheHandWorkedFigures) {
  const Fixture f(fixture::EconomicArea());
  const auto rows = Rows(EconomicCsv(f.area, f.econ));
  ASSERT_FALSE(rows.empty());
  const std::vector<std::string>& head = rows[0];
  // Finds a column by its header name, so that the checks do not depend on positions.
  const auto col = [&head](const std::string& name) {
    const auto it = std::find(head.begin(), head.end(), name);
    EXPECT_NE(head.end(), it) << name;
    return static_cast<std::size_t>(it - head.begin());
  };
  EXPECT_EQ("short_name", head[0]);
  EXPECT_EQ("tract_id", head[1]);
  // Two factors x (run, totals) x (copper, gold, NPV sum).
  ASSERT_EQ(1u + 12u, rows.size());
  for (const auto& r : rows) EXPECT_EQ(head.size(), r.size());
  // Factor 1, totals, copper.
  const std::vector<std::string>* copper = nullptr;
  const std::vector<std::string>* npv = nullptr;
  // Factor 1.0 is written in its shortest form, 1. Code 2 picks the copper row alone, as the NPV
  // row leaves its code empty.
  for (const auto& r : rows) {
    if (r[col("price_factor")] != "1" || r[col("scope")] != "totals") continue;
    if (r[col("code")] == "2") copper = &r;
    if (r[col("measure")] == "npv_sum") npv = &r;
  }
  ASSERT_NE(nullptr, copper);
  ASSERT_NE(nullptr, npv);
  EXPECT_EQ("BASE", (*copper)[col("scenario")]);
  EXPECT_EQ("economic_amount", (*copper)[col("measure")]);
  EXPECT_EQ("35", (*copper)[col("in_place_mean")]);
  EXPECT_EQ("23.75", (*copper)[col("mean")]);
  EXPECT_EQ("0.6785714285714286", (*copper)[col("share")]);  // 23.75 / 35 in double
  EXPECT_EQ("0.5", (*copper)[col("p_none")]);
  // One iteration of 8 reaches 70, a probability of 0.125, which is enough for the 10 % level.
  EXPECT_EQ("70", (*copper)[col("at_least_10")]);
  EXPECT_EQ("12", (*copper)[col("deposits")]);
  EXPECT_EQ("5", (*copper)[col("economic_deposits")]);
  // 5 economic deposits of 12. The probability below counts iterations instead, 4 of 8, because
  // iteration 7 holds two of the five.
  EXPECT_EQ("0.4166666666666667", (*copper)[col("fraction_economic")]);
  EXPECT_EQ("0.5", (*copper)[col("p_economic")]);
  EXPECT_EQ("2", (*copper)[col("extrapolated")]);
  EXPECT_EQ("USD 2024", (*npv)[col("unit")]);
  // (5 + 10 + 15 + 30) / 8.
  EXPECT_EQ("7.5", (*npv)[col("mean")]);
  EXPECT_EQ("", (*npv)[col("share")]);
  EXPECT_EQ("30", (*npv)[col("at_least_05")]);
}

TEST(EconomicExportsTest, JsonMemberOfTheAreaObject) {
  const Fixture f(fixture::EconomicArea());
  // Parsing the whole report also shows that it stays valid JSON with the member put into the area
  // object.
  const nlohmann::json doc =
      nlohmann::json::parse(SummaryJson(f.area, EconomicJsonMember(f.area, f.econ)));
  const nlohmann::json& e = doc["areas"][0]["economics"][0];
  EXPECT_EQ("BASE", e["name"]);
  EXPECT_EQ(2024, e["money_year"]);
  EXPECT_EQ(355.4, e["capital_index"][0][1]);
  EXPECT_EQ("2024 annual average, nominal", e["prices"][0]["basis"]);
  EXPECT_EQ(nlohmann::json::array({4}), e["unpriced"]);
  EXPECT_FALSE(e["totals_stale"]);
  ASSERT_EQ(4u, e["scopes"].size());
  // The record holds the run before the totals at each factor, yet the totals are expected at this
  // index.
  const nlohmann::json& t = e["scopes"][2];  // factor 1.5, totals
  EXPECT_EQ(1.5, t["price_factor"]);
  EXPECT_EQ("totals", t["scope"]);
  EXPECT_TRUE(t["run"].is_null());
  // 9 economic deposits of 12, spread over 6 of the 8 iterations.
  EXPECT_EQ(0.75, t["fraction_economic"]);
  EXPECT_EQ(6, t["iterations_with_economic"]);
  EXPECT_NEAR(0.40926987910258916, t["p_economic_low"].get<double>(), 1e-12);
  // 110 / 8.
  EXPECT_EQ(13.75, t["npv_sum"]["mean"]);
  // Sorted, the sums are 0, 0, 2, 4, 9, 20, 25, 50; the level takes the fourth value, not the
  // midpoint 6.5.
  EXPECT_EQ(4, t["npv_sum"]["at_least"][2]["amount"]);
  EXPECT_EQ(28.75, t["commodities"][0]["economic"]["mean"]);
  EXPECT_EQ(35, t["commodities"][0]["in_place_mean"]);
  // Gold has an in-place mean of 1 but earns nothing without a price, so the share is 0 and not
  // null.
  EXPECT_EQ(0, t["commodities"][1]["share"]);
}

TEST(EconomicExportsTest, NothingAddedWithoutScreenings) {
  record::AreaRecord r = fixture::EconomicArea();
  r.economics.clear();
  const Fixture f(r);
  EXPECT_EQ("", EconomicJsonMember(f.area, f.econ));
  // An empty member must leave the report exactly as it is without the argument.
  EXPECT_EQ(SummaryJson(f.area), SummaryJson(f.area, EconomicJsonMember(f.area, f.econ)));
}

}  // namespace
}  // namespace report
