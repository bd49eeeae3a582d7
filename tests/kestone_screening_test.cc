// kestone with a scenario through the real program, on an area that kestonb
// made from a plan of models 17 and 28: the example scenario and its bounds
// (price factor 0: nothing economic; no costs: every deposit holding a
// priced commodity is economic), the deposit counts taken from the replayed
// deposits' file; a scenario with problems or an area that cannot be
// replayed is refused with status 2 and nothing written.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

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
// the CSV of the replayed deposits.
struct Counts {
  std::map<int, long long> deposits, holding;
};

Counts CsvCounts(const std::string& csv) {
  Counts counts;
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
    const int run = std::stoi(f.at(1));
    ++counts.deposits[run];
    bool holds = false;
    for (std::size_t c = 5; c < f.size(); ++c)
      holds = holds || (!f[c].empty() && std::stod(f[c]) > 0);
    if (holds) ++counts.holding[run];
  }
  return counts;
}

class KestoneScreeningTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    area_ = new support::TempDir;
    for (const char* name : {"TNTABLE.DAT", "17.DEF", "28.DEF"})
      area_->CopyIn(support::SourcePath("examples/" + std::string(name)), name);
    for (const char* name : {"MOD17.PAR", "MOD28.PAR"})
      area_->CopyIn(std::string(KESTON_BINARY_DIR) + "/examples/" + name, name);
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
