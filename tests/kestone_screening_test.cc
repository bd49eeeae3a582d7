// kestone with a scenario through the real program, on an area that kestonb
// made from a plan of models 17 and 28: the example scenario and its bounds
// (price factor 0: nothing economic; no costs: every deposit holding a
// priced commodity is economic), the deposit counts taken from the replayed
// deposits' file; a scenario with problems or an area that cannot be
// replayed is refused with status 2 and nothing written.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/csv_records.h"
#include "tests/support/example_models.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using support::RunResult;
using support::ShellQuote;

const char* const kPlan =
    "[area]\nshort_name = \"ECON\"\niterations = 300\nrequested_by = \"A. Assessor\"\n"
    "area_name = \"Screening area\"\nseed = 777\n\n"
    "[[run]]\nmodel = 17\nquantiles = [1, 3, 8]\n\n"
    "[[run]]\nmodel = 28\np0 = 0.2\nquantiles = [0, 2, 6]\n";

RunResult Kestone(const std::string& dir, const std::string& args) {
  return support::RunInDir(dir, ShellQuote(support::ProgramPath("kestone")) + " " + args);
}

std::string Example() {
  std::ifstream in(support::SourcePath("examples/economic-example.toml"), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Per run: the number of deposits and of those holding some commodity
// (every commodity of models 17 and 28 has a price in the example), from
// the CSV of the replayed deposits (one row per deposit and price factor:
// a deposit is counted once).
struct Counts {
  std::map<int, long long> deposits, holding;
};

Counts CsvCounts(const std::string& csv) {
  Counts counts;
  const auto records = support::CsvRecords(csv);
  const std::vector<std::string>& header = records.at(0);
  const std::size_t end = static_cast<std::size_t>(
      std::find(header.begin(), header.end(), "price_factor") - header.begin());
  std::set<std::vector<std::string>> seen;
  for (std::size_t n = 1; n < records.size(); ++n) {
    const std::vector<std::string>& f = records[n];
    if (!seen.insert({f.at(1), f.at(2), f.at(3)}).second) continue;
    const int run = std::stoi(f.at(1));
    ++counts.deposits[run];
    bool holds = false;
    for (std::size_t c = 5; c < end; ++c) holds = holds || (!f[c].empty() && std::stod(f[c]) > 0);
    if (holds) ++counts.holding[run];
  }
  return counts;
}

class KestoneScreeningTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    area_ = new support::TempDir;
    support::CopyExampleModels(*area_);
    area_->Write("plan.toml", kPlan);
    const RunResult r = support::RunInDir(
        area_->path(), ShellQuote(support::ProgramPath("kestonb")) + " --batch plan.toml");
    ASSERT_EQ(0, r.status) << r.err;
  }
  static void TearDownTestSuite() { delete area_; }
  static support::TempDir* area_;
};
support::TempDir* KestoneScreeningTest::area_ = nullptr;

TEST_F(KestoneScreeningTest, EachRunAndTheTotalsAreScreenedUnderEveryPriceFactor) {
  const std::string no_costs =
      std::regex_replace(Example(), std::regex(R"(\{ a = [0-9.]+)"), "{ a = 0");
  const std::string factor_zero = std::regex_replace(
      Example(), std::regex(R"(price_factors = \[[^\]]*\])"), "price_factors = [0.0]");
  struct Case {
    const char* name;
    std::string scenario;
    std::vector<const char*> factors;
  };
  const Case cases[] = {{"example", Example(), {"0.8", "1", "1.2"}},
                        {"price factor 0", factor_zero, {"0"}},
                        {"no costs", no_costs, {"0.8", "1", "1.2"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempDir dir;
    for (const auto& [name, bytes] : support::FilesIn(area_->path())) dir.Write(name, bytes);
    dir.Write("s.toml", c.scenario);
    const RunResult r = Kestone(dir.path(), "s.toml --deposits d.csv ECON");
    ASSERT_EQ(0, r.status) << r.err;
    const Counts counts = CsvCounts(dir.Read("d.csv"));
    ASSERT_EQ(2u, counts.deposits.size());
    // Both runs were added: the totals hold the deposits of both.
    const std::map<std::string, long long> deposits = {
        {"RUN 1", counts.deposits.at(1)},
        {"RUN 2", counts.deposits.at(2)},
        {"TOTALS", counts.deposits.at(1) + counts.deposits.at(2)}};
    const std::regex line(
        R"(ECON: (RUN \d|TOTALS), PRICE FACTOR ([0-9.]+): (\d+) OF (\d+) DEPOSITS ECONOMIC, (\d+) EXTRAPOLATED)");
    std::istringstream out(r.out);
    std::string text;
    std::getline(out, text);
    EXPECT_EQ("ECON: 2 RUNS REPLAYED, EQUAL TO THE RECORD", text);
    std::map<std::string, long long> economic;
    int lines = 0;
    for (; std::getline(out, text) && text.rfind("ECON: ", 0) == 0; ++lines) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(text, m, line)) << text;
      EXPECT_EQ(c.factors[static_cast<std::size_t>(lines) % c.factors.size()], m[2].str());
      EXPECT_EQ(deposits.at(m[1]), std::stoll(m[4])) << text;
      const long long n = std::stoll(m[3]);
      EXPECT_LE(n, std::stoll(m[4])) << text;
      if (c.factors[0] == std::string("0")) {
        EXPECT_EQ(0, n) << text;
      }
      if (c.name == std::string("no costs")) {
        const long long holding = m[1] == "RUN 1"   ? counts.holding.at(1)
                                  : m[1] == "RUN 2" ? counts.holding.at(2)
                                                    : counts.holding.at(1) + counts.holding.at(2);
        EXPECT_EQ(holding, n) << text;
      }
      if (m[1] == "TOTALS")
        economic[m[2]] += n;
      else
        economic[m[2]] -= n;
    }
    EXPECT_EQ(3 * static_cast<int>(c.factors.size()), lines);
    // The totals' economic deposits are those of the runs.
    for (const auto& [factor, difference] : economic) EXPECT_EQ(0, difference) << factor;
  }
}

// Each row of the screened deposits' file carries enough to recompute its
// NPV from the formulas of the guide (docs/economic.md): here they are
// worked again from the row's capacity, life, capital, operating cost and
// revenue and the scenario's rate, development years, royalty and tax.
double Npv(double i, int dev, double royalty, double tax, double capital, double operating,
           double revenue, double life, double* scale) {
  const double net = revenue * (1 - royalty);
  const double yearly = net - operating - tax * std::max(0.0, net - operating - capital / life);
  const double annuity = i == 0 ? life : (1 - std::pow(1 + i, -life)) / i;
  double flows = yearly * annuity, spent = capital;
  if (dev > 0) {
    flows *= std::pow(1 + i, -dev);
    double spread = 0;
    for (int t = 0; t < dev; ++t) spread += std::pow(1 + i, -t);
    spent = capital / dev * spread;
  }
  // NPV is a difference of two large terms; the rounding it may carry is
  // relative to them, not to the (possibly small) difference.
  *scale = std::max({std::abs(flows), std::abs(spent), std::abs(revenue * annuity)});
  return flows - spent;
}

TEST_F(KestoneScreeningTest, TheDepositsFileHoldsEveryDepositsScreeningUnderEveryPriceFactor) {
  struct Case {
    const char* name;
    std::string scenario;
    double hurdle;
    int development_years;
    double royalty, tax_rate;
  };
  const Case cases[] = {
      {"example", Example(), 0.0, 0, 0.0, 0.0},
      {"hurdle, development, royalty and tax",
       std::regex_replace(Example(), std::regex("hurdle = 0.0"),
                          "hurdle = 20000000.0\ndevelopment_years = 3\nroyalty = 0.05\n"
                          "tax_rate = 0.3"),
       20e6, 3, 0.05, 0.3},
  };
  const double rate = 0.08;  // the example's discount rate
  const std::vector<std::string> factors = {"0.8", "1", "1.2"};
  support::TempDir plain;
  for (const auto& [name, bytes] : support::FilesIn(area_->path())) plain.Write(name, bytes);
  ASSERT_EQ(0, Kestone(plain.path(), "--deposits d.csv ECON").status);
  // Without a scenario: one row per deposit, keyed by run, iteration, deposit.
  std::map<std::vector<std::string>, std::vector<std::string>> unscreened;
  const auto plain_records = support::CsvRecords(plain.Read("d.csv"));
  for (std::size_t n = 1; n < plain_records.size(); ++n) {
    const auto& f = plain_records[n];
    unscreened[{f.at(1), f.at(2), f.at(3)}] = f;
  }
  ASSERT_FALSE(unscreened.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempDir dir;
    for (const auto& [name, bytes] : support::FilesIn(area_->path())) dir.Write(name, bytes);
    dir.Write("s.toml", c.scenario);
    const RunResult r = Kestone(dir.path(), "s.toml --deposits d.csv ECON");
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos,
              r.out.find("d.csv: " + std::to_string(unscreened.size()) + " DEPOSITS WRITTEN\n"))
        << r.out;
    const auto records = support::CsvRecords(dir.Read("d.csv"));
    std::vector<std::string> header = plain_records.at(0);
    for (const char* column :
         {"price_factor", "depth_m", "method", "mill", "capacity_tpd", "life_years", "capital",
          "operating_per_year", "revenue_per_year", "npv", "economic", "extrapolated", "no_ore"})
      header.push_back(column);
    ASSERT_EQ(header, records.at(0));
    const std::size_t at = plain_records.at(0).size();  // the price factor's column
    // Per deposit: its factors in order, and the columns a factor does not change.
    std::map<std::vector<std::string>, std::vector<std::string>> factors_of, fixed_of;
    long long economic = 0;
    for (std::size_t n = 1; n < records.size(); ++n) {
      const std::vector<std::string>& f = records[n];
      ASSERT_EQ(header.size(), f.size()) << n;
      const std::vector<std::string> key = {f[1], f[2], f[3]};
      ASSERT_EQ(1u, unscreened.count(key)) << n;
      EXPECT_TRUE(std::equal(f.begin(), f.begin() + static_cast<long>(at), unscreened[key].begin()))
          << n;
      factors_of[key].push_back(f[at]);
      // depth, method, mill, capacity, life, capital, operating, extrapolated, no_ore
      const std::vector<std::string> fixed = {f[at + 1], f[at + 2],  f[at + 3],
                                              f[at + 4], f[at + 5],  f[at + 6],
                                              f[at + 7], f[at + 11], f[at + 12]};
      if (fixed_of.count(key) == 0) fixed_of[key] = fixed;
      EXPECT_EQ(fixed_of[key], fixed) << n;
      const double depth = std::stod(f[at + 1]);
      EXPECT_TRUE(depth >= 0 && depth <= 1000) << n;
      EXPECT_EQ(depth <= 250, f[at + 2].find("open_pit") != std::string::npos) << n;
      ASSERT_EQ("false", f[at + 12]) << n;  // every deposit of these models has ore
      double scale = 0;
      const double npv = std::stod(f[at + 9]);
      const double expected =
          Npv(rate, c.development_years, c.royalty, c.tax_rate, std::stod(f[at + 6]),
              std::stod(f[at + 7]), std::stod(f[at + 8]), std::stod(f[at + 5]), &scale);
      EXPECT_LE(std::abs(npv - expected), 1e-9 * scale) << n << ": " << npv << " " << expected;
      EXPECT_EQ(npv > c.hurdle ? "true" : "false", f[at + 10]) << n;
      if (f[at + 10] == "true") ++economic;
    }
    EXPECT_EQ(unscreened.size(), factors_of.size());
    for (const auto& [key, list] : factors_of) EXPECT_EQ(factors, list) << key[0] << key[1];
    // Some deposits are economic and some are not, so the verdict is tried both ways.
    EXPECT_LT(0, economic);
    EXPECT_GT(static_cast<long long>(records.size() - 1), economic);
  }
}

TEST_F(KestoneScreeningTest, AScenarioWithProblemsOrAnAreaThatCannotBeReplayedWritesNothing) {
  std::string bad =
      std::regex_replace(Example(), std::regex("discount_rate = 0.08"), "discount_rate = 2");
  bad = std::regex_replace(bad, std::regex("money_year = 2024"), "money_year = \"2024\"");
  struct Case {
    const char* name;
    std::string scenario;
    std::string sql;
    std::string error;  ///< the whole error output for a scenario
  };
  const Case cases[] = {
      {"a scenario with two problems", bad, "",
       "s.toml:8:14: money_year: a whole number is needed\n"
       "s.toml:11:17: discount_rate: 2 is outside [0, 1]\n"},
      {"an edited record", Example(), "UPDATE run SET end_state = end_state + 1 WHERE run_id = 2",
       "RUN 2 OF AREA ECON: THE RECORD AND THIS PROGRAM'S ENGINE DISAGREE (THE GENERATOR'S FINAL "
       "STATE)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempDir dir;
    for (const auto& [name, bytes] : support::FilesIn(area_->path())) dir.Write(name, bytes);
    dir.Write("s.toml", c.scenario);
    if (!c.sql.empty()) {
      const RunResult sql =
          support::RunInDir(dir.path(), "sqlite3 -batch ECON.db " + ShellQuote(c.sql));
      ASSERT_EQ(0, sql.status) << sql.err;
    }
    const auto before = support::FilesIn(dir.path());
    const RunResult r = Kestone(dir.path(), "s.toml --deposits d.csv ECON");
    EXPECT_EQ(2, r.status);
    EXPECT_EQ("", r.out);
    EXPECT_TRUE(before == support::FilesIn(dir.path()));
    if (c.sql.empty()) {
      // Each problem on its line, nothing replayed.
      EXPECT_EQ(c.error, r.err);
    } else {
      EXPECT_NE(std::string::npos, r.err.find(c.error + "\n")) << r.err;
    }
  }
}

}  // namespace
