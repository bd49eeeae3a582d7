// kestonr on records that kestone screened, through the real programs: an
// area of models 17 and 28 made by kestonb from a plan, screened under the
// example scenario, reported in every format; the economic figures checked
// against the replayed deposits' own file (kestone --deposits), worked again
// here deposit by deposit; two such areas combined.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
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

// The run tests depend on this text: 300 iterations is the length of the arrays in Worked and the
// divisor of the means, and the line "seed = 777" is searched for and extended by the stale totals
// test.
std::string Plan(const std::string& name, int seed) {
  return "[area]\nshort_name = \"" + name +
         "\"\niterations = 300\nrequested_by = \"A. Assessor\"\n"
         "area_name = \"Screening area\"\nseed = " +
         std::to_string(seed) +
         "\n\n[[run]]\nmodel = 17\nquantiles = [1, 3, 8]\n\n"
         "[[run]]\nmodel = 28\np0 = 0.2\nquantiles = [0, 2, 6]\n";
}

// Runs the program with dir as its working directory, so the file names in args are relative to
// it. Only the program path is quoted; args reaches the shell as written and may hold several
// words.
RunResult Program(const std::string& dir, const std::string& name, const std::string& args) {
  return support::RunInDir(dir, ShellQuote(support::ProgramPath(name)) + " " + args);
}

class KestonrEconomicEndToEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new support::TempDir;
    support::CopyExampleModels(*dir_);
    dir_->CopyIn(support::SourcePath("examples/economic-example.toml"), "s.toml");
    dir_->Write("econ.toml", Plan("ECON", 777));
    dir_->Write("econ2.toml", Plan("ECON2", 778));
    for (const char* plan : {"econ.toml", "econ2.toml"}) {
      const RunResult r = Program(dir_->path(), "kestonb", std::string("--batch ") + plan);
      ASSERT_EQ(0, r.status) << r.err;
    }
    // One call screens both areas, so d.csv holds the deposits of ECON and ECON2 together and a
    // reader has to select by area.
    const RunResult r = Program(dir_->path(), "kestone", "s.toml --deposits d.csv ECON ECON2");
    ASSERT_EQ(0, r.status) << r.err;
  }
  static void TearDownTestSuite() { delete dir_; }
  static support::TempDir* dir_;
};
support::TempDir* KestonrEconomicEndToEndTest::dir_ = nullptr;

// Per iteration of ECON's totals (both runs added) at price factor 1, from
// the deposits' file: deposits, economic deposits, economic copper (summed
// in float in deposit order, run 1's deposits before run 2's) and the NPV sum.
struct Worked {
  // The second array starts as a copy of the first, 300 zeros. Members are initialized in the
  // order of declaration, so deposits must stay declared before economic.
  std::vector<long long> deposits = std::vector<long long>(300), economic = deposits;
  // Kept in float because a double sum would round differently from the one it is compared with;
  // the order of the additions matters for the same reason.
  std::vector<float> copper = std::vector<float>(300);
  std::vector<double> npv = std::vector<double>(300);
};

// A deposit has a row for each price factor, so without the filter on factor 1 it would be counted
// again at 0.8 and 1.2. Rows are taken in file order, which keeps the float sums in deposit order.
Worked WorkedFromDeposits(const std::string& csv) {
  Worked w;
  for (const auto& row : support::CsvRows(csv)) {
    if (row.at("area") != "ECON" || row.at("price_factor") != "1") continue;
    // Iterations are numbered from 1 in the file: iteration 1 goes to index 0 and iteration 300 to
    // index 299.
    const int i = std::stoi(row.at("iteration")) - 1;
    ++w.deposits[i];
    // A deposit that is not economic counts among the deposits but adds neither copper nor NPV.
    if (row.at("economic") == "true") {
      ++w.economic[i];
      w.copper[i] += std::stof(row.at("COPPER"));
      w.npv[i] += std::stod(row.at("npv"));
    }
  }
  return w;
}

TEST_F(KestonrEconomicEndToEndTest, EveryFormatHoldsTheScreening) {
  const RunResult r = Program(dir_->path(), "kestonr", "ECON");
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("", r.err);
  const std::string folder = dir_->File("ECON-report");
  const std::map<std::string, std::string> files = support::FilesIn(folder);
  for (const char* name : {"ECON-economic.csv", "ECON-econ1-totals-c2.svg",
                           "ECON-econ1-totals-npv.svg", "ECON-report.html", "ECON-summary.json"}) {
    EXPECT_EQ(1u, files.count(name)) << name;
  }

  const Worked w = WorkedFromDeposits(dir_->Read("d.csv"));
  long long deposits = 0, economic = 0, with_economic = 0;
  double copper = 0, npv = 0;
  for (int i = 0; i < 300; ++i) {
    deposits += w.deposits[i];
    economic += w.economic[i];
    // Counts iterations, not deposits: three iterations with 0, 2 and 1 economic deposits add 3 to
    // economic but 2 here.
    with_economic += w.economic[i] > 0;
    copper += w.copper[i];
    npv += w.npv[i];
  }
  // With nothing economic the comparisons below would hold on zeros alone. It also ensures that
  // deposits is not zero when the fraction is worked out.
  ASSERT_GT(economic, 0);
  std::map<std::string, std::string> cu, npv_row;
  for (const auto& row : support::CsvRows(files.at("ECON-economic.csv"))) {
    if (row.at("scope") != "totals" || row.at("price_factor") != "1") continue;
    // The row of code 2 is the one compared with the COPPER column of the deposits' file.
    if (row.at("code") == "2") cu = row;
    if (row.at("measure") == "npv_sum") npv_row = row;
  }
  ASSERT_FALSE(cu.empty());
  EXPECT_EQ(std::to_string(deposits), cu.at("deposits"));
  EXPECT_EQ(std::to_string(economic), cu.at("economic_deposits"));
  // The two shares have different divisors: this one is per deposit, p_economic per iteration.
  EXPECT_DOUBLE_EQ(static_cast<double>(economic) / deposits, std::stod(cu.at("fraction_economic")));
  EXPECT_DOUBLE_EQ(with_economic / 300.0, std::stod(cu.at("p_economic")));
  EXPECT_DOUBLE_EQ(copper / 300, std::stod(cu.at("mean")));
  EXPECT_LE(std::stod(cu.at("mean")), std::stod(cu.at("in_place_mean")));
  // The tolerance is relative, one part in 1e9 of the mean, since NPVs read back from text and
  // summed in another order or grouping may differ in their last digits.
  EXPECT_NEAR(npv / 300, std::stod(npv_row.at("mean")), 1e-9 * std::fabs(npv / 300));

  // The JSON report carries the same, and the scenario's basis.
  const nlohmann::json doc = nlohmann::json::parse(files.at("ECON-summary.json"));
  const nlohmann::json& e = doc["areas"][0]["economics"][0];
  EXPECT_EQ(2024, e["money_year"]);
  EXPECT_FALSE(e["totals_stale"]);
  EXPECT_EQ(nlohmann::json::array({0.8, 1.0, 1.2}), e["price_factors"]);
  // Without this flag a report lacking the totals at factor 1 would pass, as the loop would then
  // check nothing.
  bool found = false;
  for (const nlohmann::json& s : e["scopes"]) {
    if (s["scope"] == "totals" && s["price_factor"] == 1.0) {
      EXPECT_EQ(economic, s["economic_deposits"].get<long long>());
      found = true;
    }
  }
  EXPECT_TRUE(found);
  EXPECT_NE(std::string::npos, r.out.find("\nECONOMIC SCREENING "));
  EXPECT_NE(std::string::npos, r.out.find("ECONOMIC, "));
  const std::string& html = files.at("ECON-report.html");
  EXPECT_NE(std::string::npos, html.find("<section id=\"economic\">"));
  EXPECT_NE(std::string::npos, html.find("economic if found today, at these prices and costs"));
}

TEST_F(KestonrEconomicEndToEndTest, TwoScreenedAreasCombined) {
  const RunResult r = Program(dir_->path(), "kestonr", "--combine REG ECON ECON2");
  ASSERT_EQ(0, r.status) << r.err;
  // The same scenario file: no digest warning, no area left out.
  EXPECT_EQ(std::string::npos, r.err.find("DIFFER")) << r.err;
  EXPECT_EQ(std::string::npos, r.err.find("NOT IN THE SUM")) << r.err;
  const auto rows = support::CsvRows(dir_->Read("REG-report/REG-economic.csv"));
  std::map<std::string, long long> economic;  // by area, at factor 1, totals
  for (const char* area : {"ECON", "ECON2"}) {
    const RunResult one = Program(dir_->path(), "kestonr", std::string("--format csv ") + area);
    ASSERT_EQ(0, one.status) << one.err;
    for (const auto& row :
         support::CsvRows(dir_->Read(std::string(area) + "-report/" + area + "-economic.csv"))) {
      // The economic count is repeated on the rows of the commodities as well, so one measure is
      // picked to stand for the scope.
      if (row.at("scope") == "totals" && row.at("price_factor") == "1" &&
          row.at("measure") == "npv_sum") {
        economic[area] = std::stoll(row.at("economic_deposits"));
      }
    }
  }
  bool found = false;
  for (const auto& row : rows) {
    // No scope is tested here, so each npv_sum row at factor 1 in the combined file must carry the
    // sum of both areas.
    if (row.at("price_factor") == "1" && row.at("measure") == "npv_sum") {
      EXPECT_EQ(std::to_string(economic["ECON"] + economic["ECON2"]), row.at("economic_deposits"));
      found = true;
    }
  }
  EXPECT_TRUE(found);
  EXPECT_NE(std::string::npos, r.out.find("ECONOMIC, "));
  EXPECT_NE(std::string::npos,
            r.out.find("\nPRICE SENSITIVITY, Example 2024, USBM 1989 cost equations escalated: "
                       "COMBINED\nTOTALS\n"));
}

// A run added after the screening: the totals it changed are stale, listed
// and not reported, until kestone screens the area again.
TEST_F(KestonrEconomicEndToEndTest, TotalsScreenedBeforeTheLatestAdditionAreStale) {
  support::TempDir dir;
  // ECON.db is not copied: kestonb makes the area anew from the same plan, and the shared record
  // stays as the other tests expect it.
  for (const char* name :
       {"TNTABLE.DAT", "17.DEF", "28.DEF", "MOD17.PAR", "MOD28.PAR", "s.toml", "econ.toml"}) {
    dir.Write(name, dir_->Read(name));
  }
  ASSERT_EQ(0, Program(dir.path(), "kestonb", "--batch econ.toml").status);
  ASSERT_EQ(0, Program(dir.path(), "kestone", "s.toml ECON").status);
  std::string plan = dir.Read("econ.toml");
  // The 11 characters replaced are "seed = 777" and its line end. The resume key has to go in
  // here, inside [area], because text appended at the end would belong to the last [[run]].
  plan.replace(plan.find("seed = 777\n"), 11, "seed = 777\nresume = true\n");
  // The first two runs stay in the plan unchanged, and the appended one becomes run 3, the number
  // looked for below.
  dir.Write("more.toml", plan + "\n[[run]]\nmodel = 17\nquantiles = [0, 1, 2]\n");
  const RunResult added = Program(dir.path(), "kestonb", "--batch more.toml");
  ASSERT_EQ(0, added.status) << added.err;

  RunResult r = Program(dir.path(), "kestonr", "--format text,csv,json ECON");
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.out.find("\n  RUNS NOT SCREENED (MADE AFTER THE SCREENING): 3\n"));
  EXPECT_NE(std::string::npos,
            r.out.find("\nWARNING: THE TOTALS WERE SCREENED BEFORE THE LATEST ADDITION TO THEM"));
  EXPECT_EQ(std::string::npos, r.out.find(": AREA TOTALS (METRIC TONS)"));
  const auto rows = support::CsvRows(dir.Read("ECON-report/ECON-economic.csv"));
  // An empty file would let the loop below pass without checking a row.
  EXPECT_FALSE(rows.empty());
  for (const auto& row : rows) {
    EXPECT_EQ("run", row.at("scope"));
    EXPECT_NE("3", row.at("run"));
  }
  nlohmann::json doc = nlohmann::json::parse(dir.Read("ECON-report/ECON-summary.json"));
  EXPECT_TRUE(doc["areas"][0]["economics"][0]["totals_stale"]);
  EXPECT_EQ(nlohmann::json::array({3}), doc["areas"][0]["economics"][0]["unscreened_runs"]);

  // Screening again under the same scenario replaces the stored results, so entry 0 of economics
  // is then the new screening, with run 3 covered.
  ASSERT_EQ(0, Program(dir.path(), "kestone", "s.toml ECON").status);
  r = Program(dir.path(), "kestonr", "--format text,json ECON");
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(std::string::npos, r.out.find("SCREENED BEFORE THE LATEST ADDITION"));
  doc = nlohmann::json::parse(dir.Read("ECON-report/ECON-summary.json"));
  EXPECT_FALSE(doc["areas"][0]["economics"][0]["totals_stale"]);
  EXPECT_TRUE(doc["areas"][0]["economics"][0]["unscreened_runs"].empty());
}

}  // namespace
