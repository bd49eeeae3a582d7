// kestone storing its screenings in the areas' records, through the real
// programs and the sqlite3 shell: what is stored is what the printed lines
// report, the bounds hold in the stored arrays (price factor 0: nothing
// economic; no costs: the economic arrays are the runs' in-place arrays bit
// for bit), a scenario name stored again replaces its results, an area a
// kestonb holds is refused, a format 2 record is upgraded with its backup,
// and the record still serves kestonb and kestonr afterwards.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/example_models.h"
#include "tests/support/live_process.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using support::RunResult;
using support::ShellQuote;

const char* const kPlan =
    "[area]\nshort_name = \"ECON\"\niterations = 200\nrequested_by = \"A. Assessor\"\n"
    "area_name = \"Storing area\"\nseed = 4711\n\n"
    "[[run]]\nmodel = 17\nquantiles = [1, 3, 8]\n\n"
    "[[run]]\nmodel = 28\np0 = 0.2\nquantiles = [0, 2, 6]\n";

RunResult RunProgram(const std::string& dir, const std::string& program, const std::string& args) {
  return support::RunInDir(dir, ShellQuote(support::ProgramPath(program)) + " " + args);
}

// The rows of `sql` by the sqlite3 shell, fields split at '|'.
std::vector<std::vector<std::string>> Sql(const std::string& dir, const std::string& db,
                                          const std::string& sql) {
  const RunResult r = support::RunInDir(dir, "sqlite3 -batch " + db + " " + ShellQuote(sql));
  EXPECT_EQ(0, r.status) << sql << ": " << r.err;
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    rows.emplace_back();
    std::istringstream fields(line);
    for (std::string f; std::getline(fields, f, '|');) rows.back().push_back(f);
  }
  return rows;
}

std::string One(const std::string& dir, const std::string& db, const std::string& sql) {
  // The one row whole, its fields joined by '|' again.
  const auto rows = Sql(dir, db, sql);
  if (rows.size() != 1) return "?";
  std::string row;
  for (std::size_t i = 0; i < rows[0].size(); ++i) row += (i > 0 ? "|" : "") + rows[0][i];
  return row;
}

// Little-endian 4-byte elements of a BLOB shown by hex().
std::vector<std::uint32_t> Words(const std::string& hex) {
  std::vector<std::uint32_t> words;
  for (std::size_t i = 0; i + 8 <= hex.size(); i += 8) {
    std::uint32_t w = 0;
    for (int b = 3; b >= 0; --b) {
      w = (w << 8) | static_cast<std::uint32_t>(std::stoul(hex.substr(i + 2 * b, 2), nullptr, 16));
    }
    words.push_back(w);
  }
  return words;
}

std::string Example() {
  std::ifstream in(support::SourcePath("examples/economic-example.toml"), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string NoCosts() {
  return std::regex_replace(Example(), std::regex(R"(\{ a = [0-9.]+)"), "{ a = 0");
}

class KestoneStoringTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    area_ = new support::TempDir;
    support::CopyExampleModels(*area_, {17, 28}, /*with_help=*/true);
    area_->Write("plan.toml", kPlan);
    const RunResult r = RunProgram(area_->path(), "kestonb", "--batch plan.toml");
    ASSERT_EQ(0, r.status) << r.err;
  }
  static void TearDownTestSuite() { delete area_; }
  // A copy of the area with `scenario` as s.toml.
  void SetUp() override {
    for (const auto& [name, bytes] : support::FilesIn(area_->path())) dir_.Write(name, bytes);
  }
  RunResult Screen(const std::string& scenario) {
    dir_.Write("s.toml", scenario);
    return RunProgram(dir_.path(), "kestone", "s.toml ECON");
  }
  std::string Q(const std::string& sql) { return One(dir_.path(), "ECON.db", sql); }

  static support::TempDir* area_;
  support::TempDir dir_;
};
support::TempDir* KestoneStoringTest::area_ = nullptr;

TEST_F(KestoneStoringTest, TheStoredCountsAreThePrintedOnesAndTheScenarioItsBytes) {
  const RunResult r = Screen(Example());
  ASSERT_EQ(0, r.status) << r.err;
  // Printed per scope and factor: economic, deposits, extrapolated.
  std::map<std::string, std::vector<std::string>> printed;
  const std::regex line(
      R"(ECON: (RUN \d|TOTALS), PRICE FACTOR ([0-9.]+): (\d+) OF (\d+) DEPOSITS ECONOMIC, (\d+) EXTRAPOLATED)");
  std::istringstream out(r.out);
  for (std::string text; std::getline(out, text);) {
    std::smatch m;
    if (std::regex_match(text, m, line))
      printed[m[1].str() + " " + m[2].str()] = {m[3], m[4], m[5]};
  }
  ASSERT_EQ(9u, printed.size()) << r.out;
  EXPECT_NE(std::string::npos,
            r.out.find("ECON.db: SCENARIO \"Example 2024, USBM 1989 cost equations escalated\" "
                       "STORED (3 PRICE FACTORS, 2 RUNS AND THE TOTALS)\n"))
      << r.out;
  const auto rows = Sql(dir_.path(), "ECON.db",
                        "SELECT coalesce('RUN ' || s.run_id, 'TOTALS') || ' ' || "
                        "CASE f.price_factor WHEN 1.0 THEN '1' ELSE f.price_factor END, "
                        "s.economic_sum, s.deposit_sum, s.extrapolated_sum, "
                        "hex(s.economic_deposits), hex(s.deposits) "
                        "FROM economic_scope s JOIN economic_factor f USING (scenario_id, "
                        "factor_index)");
  ASSERT_EQ(9u, rows.size());
  for (const auto& row : rows) {
    ASSERT_EQ(6u, row.size());
    ASSERT_EQ(1u, printed.count(row[0])) << row[0];
    EXPECT_EQ(printed[row[0]], std::vector<std::string>(row.begin() + 1, row.begin() + 4))
        << row[0];
    // The arrays add up to the printed counts, iteration by iteration at most the deposits.
    const auto economic = Words(row[4]), deposits = Words(row[5]);
    ASSERT_EQ(200u, economic.size());
    long long sum = 0;
    for (std::size_t k = 0; k < economic.size(); ++k) {
      sum += economic[k];
      EXPECT_LE(economic[k], deposits[k]) << row[0] << " " << k;
    }
    EXPECT_EQ(std::to_string(sum), printed[row[0]][0]) << row[0];
  }
  // The scenario's bytes and their digest by sha256sum.
  const RunResult digest = support::RunInDir(dir_.path(), "sha256sum s.toml");
  EXPECT_EQ(digest.out.substr(0, 64), Q("SELECT sha256 FROM economic_scenario"));
  EXPECT_EQ("1", Q("SELECT text = CAST(readfile('s.toml') AS TEXT) FROM economic_scenario"));
  EXPECT_EQ("1", Q("SELECT totals_sha256 = (SELECT totals_sha256 FROM resume_state) "
                   "FROM economic_scenario"));
  // Every economic amount of a run is at most its in-place amount.
  for (const auto& row : Sql(dir_.path(), "ECON.db",
                             "SELECT hex(a.amounts), hex(r.amounts) FROM economic_amount a "
                             "JOIN economic_scope s USING (scope_id) JOIN run_amount r "
                             "ON r.run_id = s.run_id AND r.commodity = a.commodity")) {
    const auto economic = Words(row[0]), in_place = Words(row[1]);
    ASSERT_EQ(in_place.size(), economic.size());
    for (std::size_t k = 0; k < economic.size(); ++k) {
      EXPECT_LE(std::bit_cast<float>(economic[k]), std::bit_cast<float>(in_place[k])) << k;
    }
  }
  EXPECT_EQ("0", Q("SELECT count(*) FROM economic_amount a JOIN economic_scope s USING "
                   "(scope_id) WHERE s.run_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
                   "run_amount r WHERE r.run_id = s.run_id AND r.commodity = a.commodity)"));
}

TEST_F(KestoneStoringTest, UnderPriceFactorZeroNothingIsEconomic) {
  const RunResult r = Screen(std::regex_replace(
      Example(), std::regex(R"(price_factors = \[[^\]]*\])"), "price_factors = [0.0]"));
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("3|0|0|0.0|0",
            Q("SELECT count(*) || '|' || sum(economic_sum) || '|' || max(hex(economic_deposits) "
              "GLOB '*[1-9A-F]*') || '|' || sum(npv_total) || '|' || (SELECT count(*) FROM "
              "economic_amount) FROM economic_scope"));
}

// Without costs and charges every deposit holding a priced commodity is
// economic, so a run's economic arrays of its commodities are the in-place
// ones, bit for bit (the ore, code 19, leaves out deposits that hold no
// metal).
TEST_F(KestoneStoringTest, WithoutCostsTheEconomicArraysAreTheInPlaceArrays) {
  const std::string scenario =
      std::regex_replace(NoCosts(), std::regex(R"(charge = [0-9.]+)"), "charge = 0.0");
  const RunResult r = Screen(scenario);
  ASSERT_EQ(0, r.status) << r.err;
  const std::string in_place = Q("SELECT count(*) FROM run_amount WHERE commodity != 19");
  ASSERT_NE("0", in_place);
  for (const char* factor : {"0", "1", "2"}) {
    SCOPED_TRACE(factor);
    EXPECT_EQ(
        in_place + "|" + in_place,
        Q(std::string("SELECT count(*) || '|' || sum(a.amounts = r.amounts) FROM run_amount r "
                      "JOIN economic_scope s ON s.run_id = r.run_id AND s.factor_index = ") +
          factor +
          " JOIN economic_amount a ON a.scope_id = s.scope_id AND a.commodity = r.commodity "
          "WHERE r.commodity != 19"));
  }
}

TEST_F(KestoneStoringTest, TheSameNameAgainReplacesItAndAnotherNameStaysBeside) {
  ASSERT_EQ(0, Screen(Example()).status);
  const std::string first = Q("SELECT screened_at || sha256 FROM economic_scenario");
  const RunResult again = Screen(NoCosts());
  ASSERT_EQ(0, again.status) << again.err;
  EXPECT_EQ("1|9|1", Q("SELECT count(*) || '|' || (SELECT count(*) FROM economic_scope) || '|' "
                       "|| (sha256 != substr('" +
                       first + "', -64)) FROM economic_scenario"));
  const RunResult other = Screen(std::regex_replace(
      Example(), std::regex("name = \"Example 2024[^\"]*\""), "name = \"Second look\""));
  ASSERT_EQ(0, other.status) << other.err;
  EXPECT_EQ("2|18", Q("SELECT count(*) || '|' || (SELECT count(*) FROM economic_scope) FROM "
                      "economic_scenario"));
}

// The record is one the other programs take afterwards: kestonb resumes the
// area and kestonr reports on it.
TEST_F(KestoneStoringTest, TheRecordStillServesKestonbAndKestonr) {
  ASSERT_EQ(0, Screen(Example()).status);
  dir_.Write("end.txt", "8\n");
  const RunResult resumed = support::RunInDir(
      dir_.path(), ShellQuote(support::ProgramPath("kestonb")) + " --resume ECON <end.txt");
  EXPECT_EQ(0, resumed.status) << resumed.err;
  const RunResult report = RunProgram(dir_.path(), "kestonr", "ECON");
  EXPECT_EQ(0, report.status) << report.err;
  EXPECT_EQ("1", Q("SELECT count(*) FROM economic_scenario"));
}

// A run made and added after the screening: the record still loads, the
// stored totals are stale (their digest is no longer the totals'), and a
// second screening covers the new run and renews them.
TEST_F(KestoneStoringTest, ARunAddedLaterLeavesTheStoredTotalsStale) {
  ASSERT_EQ(0, Screen(Example()).status);
  std::string plan = kPlan;
  plan.replace(0, 7, "[area]\nresume = true\n");
  dir_.Write("more.toml", plan + "\n[[run]]\nmodel = 17\nquantiles = [0, 1, 2]\n");
  const RunResult more = RunProgram(dir_.path(), "kestonb", "--batch more.toml");
  ASSERT_EQ(0, more.status) << more.err;
  const char* stale =
      "SELECT count(*) FROM economic_scenario WHERE totals_sha256 IS NOT "
      "(SELECT totals_sha256 FROM resume_state)";
  EXPECT_EQ("3|9|1", Q(std::string("SELECT (SELECT count(*) FROM run), (SELECT count(*) FROM "
                                   "economic_scope), (") +
                       stale + ")"));
  EXPECT_EQ(0, RunProgram(dir_.path(), "kestonr", "ECON").status);
  ASSERT_EQ(0, Screen(Example()).status);
  EXPECT_EQ("12|0",
            Q(std::string("SELECT (SELECT count(*) FROM economic_scope), (") + stale + ")"));
}

TEST_F(KestoneStoringTest, AnAreaOpenInKestonbIsRefusedWithNothingStored) {
  dir_.Write("s.toml", Example());
  support::LiveProcess holder(dir_.path(), {support::ProgramPath("kestonb"), "--resume", "ECON"});
  ASSERT_TRUE(holder.WaitForOutput("ENTER CHOICE BY NUMBER", 1)) << holder.Output();
  const RunResult r = RunProgram(dir_.path(), "kestone", "s.toml ECON");
  EXPECT_EQ(2, r.status);
  EXPECT_EQ("AREA ECON IS OPEN IN ANOTHER KESTONB (PROCESS " + std::to_string(holder.pid()) + ")\n",
            r.err);
  EXPECT_EQ("", r.out);
  holder.Send("8\n");
  holder.Wait();
  EXPECT_EQ("0", Q("SELECT count(*) FROM economic_scenario"));
}

// A record that cannot take the screening (a file-size limit of 20 KiB
// stops the write-ahead log) keeps what it held, and the line says why.
TEST_F(KestoneStoringTest, AFailedStoreLeavesTheRecordAsItWas) {
  dir_.Write("s.toml", Example());
  const RunResult r = support::RunInDir(
      dir_.path(), "ulimit -f 20; " + ShellQuote(support::ProgramPath("kestone")) + " s.toml ECON");
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos, r.err.find(" - THE SCREENING IS NOT STORED\n")) << r.err;
  EXPECT_EQ(0u, r.err.rfind("ECON: REPLAYING RUN 1", 0)) << r.err;
  EXPECT_EQ(std::string::npos, r.out.find("STORED")) << r.out;
  EXPECT_EQ("0", Q("SELECT count(*) FROM economic_scenario"));
  EXPECT_EQ(0, RunProgram(dir_.path(), "kestonr", "ECON").status);
}

TEST_F(KestoneStoringTest, AnAreaWithoutRunsStoresNothing) {
  const char* sql =
      "DELETE FROM run_amount; DELETE FROM run_count; DELETE FROM totals_amount; "
      "UPDATE resume_state SET pending_run = NULL, last_model = 0; DELETE FROM run; "
      "DELETE FROM area_count; INSERT INTO area_count VALUES (0, 1.0, 200);";
  ASSERT_EQ(0, support::RunInDir(dir_.path(), "sqlite3 -batch ECON.db " + ShellQuote(sql)).status);
  const RunResult r = Screen(Example());
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(
      "ECON: 0 RUNS REPLAYED, EQUAL TO THE RECORD\n"
      "ECON.db: NO RUNS TO SCREEN - NOTHING STORED\n",
      r.out);
  EXPECT_EQ("0", Q("SELECT count(*) FROM economic_scenario"));
}

// A record of format 2 (run 2 not added) is upgraded as kestonb upgrades it,
// the old file kept as the numbered backup, and then holds the screening.
TEST(KestoneStoringFormat2Test, AFormat2RecordIsUpgradedWithItsBackupAndStores) {
  support::TempDir dir;
  for (const auto& [name, bytes] :
       support::FilesIn(support::SourcePath("tests/testdata/record_v2")))
    dir.Write(name, bytes);
  dir.Write("s.toml", Example());
  const RunResult r = RunProgram(dir.path(), "kestone", "s.toml FMTTWO");
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos,
            r.err.find("FMTTWO.db: RECORD FORMAT 2 UPGRADED TO FORMAT 3, FORMAT 2 KEPT AS "
                       "FMTTWO.db.~1~ - SCRIPTS WRITTEN FOR FORMAT 2 NO LONGER READ IT\n"))
      << r.err;
  EXPECT_NE(std::string::npos,
            r.out.find("FMTTWO.db: SCENARIO \"Example 2024, USBM 1989 cost equations escalated\" "
                       "STORED (3 PRICE FACTORS, 2 RUNS AND THE TOTALS)\n"))
      << r.out;
  EXPECT_EQ("2|0", One(dir.path(), "FMTTWO.db.~1~",
                       "SELECT (SELECT user_version FROM pragma_user_version), (SELECT count(*) "
                       "FROM sqlite_schema WHERE name LIKE 'economic%')"));
  EXPECT_EQ("3|9|2", One(dir.path(), "FMTTWO.db",
                         "SELECT (SELECT user_version FROM pragma_user_version), (SELECT count(*) "
                         "FROM economic_scope), (SELECT count(*) FROM run)"));
  EXPECT_EQ(0, RunProgram(dir.path(), "kestonr", "FMTTWO").status);
}

}  // namespace
