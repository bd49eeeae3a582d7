// The record's format as the programs meet it: an area recorded in format 1
// (tests/testdata/record_v1, made by an earlier kestonb) is read, upgraded
// by its first writer, resumed and reported like the same area made in
// the latest format; an area of format 2 likewise; and typed bytes that are not UTF-8 go through
// the record and back into the classic files unchanged.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>

#include "tests/support/example_models.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using support::RunResult;
using support::ShellQuote;

const char* const kAreaFiles[] = {"OLDFMT",     "OLDFMT.17",  "OLDFMT.28",
                                  "OLDFMT.PRT", "OLDFMT.TOT", "OLDFMT.db"};
// The request date of the fixture, as its files hold it.
const std::string kFixtureDate = "01-02-2027";

void AddModels(const support::TempDir& dir) {
  support::CopyExampleModels(dir, {17, 28}, /*with_help=*/true);
}

RunResult RunProgram(const support::TempDir& dir, const std::string& program,
                     const std::string& args) {
  return support::RunInDir(dir.path(), ShellQuote(support::ProgramPath(program)) + " " + args);
}

std::string Sql(const support::TempDir& dir, const std::string& db, const std::string& query) {
  const RunResult r = support::RunInDir(
      dir.path(), "sqlite3 -readonly -batch " + ShellQuote(db) + " " + ShellQuote(query));
  EXPECT_EQ(0, r.status) << r.err;
  return r.out;
}

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// kestonr's text, CSV and JSON of area OLDFMT in `dir`, by file name.
std::map<std::string, std::string> Reports(const support::TempDir& dir) {
  const RunResult r = RunProgram(dir, "kestonr", "--output rep --format text,csv,json OLDFMT");
  EXPECT_EQ(0, r.status) << r.err;
  std::map<std::string, std::string> out = support::FilesIn(dir.File("rep"));
  out["standard output"] = r.out;
  return out;
}

// The request date in `text` replaced by the fixture's: the fixture was made
// on another day than the area it is compared with.
std::string WithFixtureDate(std::string text, const std::string& date) {
  for (std::size_t at = text.find(date); at != std::string::npos;
       at = text.find(date, at + kFixtureDate.size())) {
    text.replace(at, date.size(), kFixtureDate);
  }
  return text;
}

TEST(RecordFormat, AFormat1AreaIsUpgradedResumedAndReportedAsTheSameAreaMadeInTheLatestFormat) {
  support::TempDir old;
  AddModels(old);
  for (const char* name : kAreaFiles) {
    old.CopyIn(support::SourcePath(std::string("tests/testdata/record_v1/") + name), name);
  }
  old.CopyIn(support::SourcePath("tests/testdata/record_v1/plan.toml"), "plan.toml");
  const std::string fixture_plan = old.Read("plan.toml");
  const std::map<std::string, std::string> fixture = support::FilesIn(old.path());

  // Read as it is: kestonr upgrades nothing.
  const std::map<std::string, std::string> read_as_format1 = Reports(old);
  EXPECT_EQ(fixture.at("OLDFMT.db"), old.Read("OLDFMT.db"));
  EXPECT_EQ("1\n", Sql(old, "OLDFMT.db", "PRAGMA user_version"));

  // The printouts gone: the resume writes them again from the record.
  std::remove(old.File("OLDFMT.PRT").c_str());
  std::remove(old.File("OLDFMT.28").c_str());
  const std::string resumed_plan = "[area]\nresume = true\n" + fixture_plan.substr(7);
  ASSERT_EQ(0u, fixture_plan.rfind("[area]\n", 0));
  old.Write("plan.toml", resumed_plan);
  // An earlier backup set 2 of the area: the record's backup is number 3.
  old.Write("OLDFMT.TOT.~2~", "an earlier totals file");
  const RunResult resumed = RunProgram(old, "kestonb", "--batch plan.toml");
  ASSERT_EQ(0, resumed.status) << resumed.err;
  EXPECT_NE(std::string::npos,
            resumed.err.find("OLDFMT.db: RECORD FORMAT 1 UPGRADED TO FORMAT 3, FORMAT 1 KEPT AS "
                             "OLDFMT.db.~3~ - SCRIPTS WRITTEN FOR FORMAT 1 NO LONGER READ IT\n"))
      << resumed.err;
  for (const char* name : kAreaFiles) {
    if (std::string(name) != "OLDFMT.db") {
      EXPECT_EQ(fixture.at(name), old.Read(name)) << name;
    }
  }
  // The backup is the format 1 record; the upgraded one is format 3, its
  // keys sound, 250 rows of amounts now 10 arrays (run 1: 4 commodities,
  // run 2: 6) and 4 totals arrays (100 rows).
  EXPECT_EQ("1|250|100\n", Sql(old, "OLDFMT.db.~3~",
                               "SELECT (SELECT user_version FROM pragma_user_version), "
                               "(SELECT count(*) FROM run_amount), "
                               "(SELECT count(*) FROM totals_amount)"));
  EXPECT_EQ("3|1263752270|10|4|0\n", Sql(old, "OLDFMT.db",
                                         "SELECT (SELECT user_version FROM pragma_user_version), "
                                         "(SELECT application_id FROM pragma_application_id), "
                                         "(SELECT count(*) FROM run_amount WHERE n = 25), "
                                         "(SELECT count(*) FROM totals_amount WHERE n = 25), "
                                         "(SELECT count(*) FROM input_file)"));
  EXPECT_EQ("", Sql(old, "OLDFMT.db", "PRAGMA foreign_key_check"));
  EXPECT_EQ(read_as_format1, Reports(old));

  // The same plan in the latest format from the start: the same classic files and
  // reports (but for the day it runs), its inputs kept.
  support::TempDir fresh;
  AddModels(fresh);
  fresh.Write("plan.toml", fixture_plan);
  const RunResult made = RunProgram(fresh, "kestonb", "--batch plan.toml");
  ASSERT_EQ(0, made.status) << made.err;
  const std::string main_file = fresh.Read("OLDFMT");
  const std::size_t date_at = main_file.rfind("\r\n", main_file.size() - 3);
  ASSERT_NE(std::string::npos, date_at);
  const std::string date = main_file.substr(date_at + 2, 10);
  for (const char* name : kAreaFiles) {
    if (std::string(name) == "OLDFMT.db") continue;
    EXPECT_EQ(old.Read(name), WithFixtureDate(fresh.Read(name), date)) << name;
  }
  const std::map<std::string, std::string> fresh_reports = Reports(fresh);
  // The reports carry the times the area and its runs were made: the
  // fixture's earlier ones, the fresh area's today.
  const std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)");
  for (const auto& [name, bytes] : read_as_format1) {
    ASSERT_EQ(1u, fresh_reports.count(name)) << name;
    EXPECT_EQ(std::regex_replace(bytes, stamp, "<time>"),
              std::regex_replace(WithFixtureDate(fresh_reports.at(name), date), stamp, "<time>"))
        << name;
  }
  // Definitions 17 and 28, their parameter files and the normal table.
  EXPECT_EQ("5\n", Sql(fresh, "OLDFMT.db", "SELECT count(*) FROM input_file"));
  EXPECT_EQ("", Sql(fresh, "OLDFMT.db", "PRAGMA foreign_key_check"));
  EXPECT_EQ(Hex(fresh.Read("MOD28.PAR")) + "\n",
            Sql(fresh, "OLDFMT.db",
                "SELECT hex(f.bytes) FROM input_file AS f JOIN run AS r "
                "ON f.sha256 = r.parameter_sha256 WHERE r.run_id = 2"));
}

// An area of format 2 (tests/testdata/record_v2): read as it is by kestonr,
// upgraded by a resumed plan with a numbered backup, its files unchanged and
// its reports the same.
TEST(RecordFormat, AFormat2AreaIsUpgradedWithItsFilesAndReportsUnchanged) {
  support::TempDir dir;
  AddModels(dir);
  const char* const files[] = {"FMTTWO",     "FMTTWO.17",  "FMTTWO.28",
                               "FMTTWO.PRT", "FMTTWO.TOT", "FMTTWO.db"};
  for (const char* name : files) {
    dir.CopyIn(support::SourcePath(std::string("tests/testdata/record_v2/") + name), name);
  }
  dir.CopyIn(support::SourcePath("tests/testdata/record_v2/plan.toml"), "plan.toml");
  const std::string plan = dir.Read("plan.toml");
  ASSERT_EQ(0u, plan.rfind("[area]\n", 0));
  dir.Write("plan.toml", "[area]\nresume = true\n" + plan.substr(7));
  const std::map<std::string, std::string> before = support::FilesIn(dir.path());
  const RunResult report = RunProgram(dir, "kestonr", "--output rep --format text,csv,json FMTTWO");
  ASSERT_EQ(0, report.status) << report.err;
  const std::map<std::string, std::string> read_as_format2 = support::FilesIn(dir.File("rep"));
  EXPECT_TRUE(before.at("FMTTWO.db") == dir.Read("FMTTWO.db"));

  const RunResult resumed = RunProgram(dir, "kestonb", "--batch plan.toml");
  ASSERT_EQ(0, resumed.status) << resumed.err;
  EXPECT_NE(std::string::npos,
            resumed.err.find("FMTTWO.db: RECORD FORMAT 2 UPGRADED TO FORMAT 3, FORMAT 2 KEPT AS "
                             "FMTTWO.db.~1~ - SCRIPTS WRITTEN FOR FORMAT 2 NO LONGER READ IT\n"))
      << resumed.err;
  for (const char* name : files) {
    if (std::string(name) != "FMTTWO.db") {
      EXPECT_EQ(before.at(name), dir.Read(name)) << name;
    }
  }
  // The backup is the format 2 record as it was (its header's journal mode
  // aside, which the writer's opening set).
  EXPECT_EQ("2|2|5\n", Sql(dir, "FMTTWO.db.~1~",
                           "SELECT (SELECT user_version FROM pragma_user_version), "
                           "(SELECT count(*) FROM run), (SELECT count(*) FROM input_file)"));
  EXPECT_EQ("3|2|5|area|0\n",
            Sql(dir, "FMTTWO.db",
                "SELECT (SELECT user_version FROM pragma_user_version), "
                "(SELECT count(*) FROM run), (SELECT count(*) FROM input_file), "
                "(SELECT kind FROM area), (SELECT unsynced_plan FROM resume_state)"));
  const RunResult again = RunProgram(dir, "kestonr", "--output rep2 --format text,csv,json FMTTWO");
  ASSERT_EQ(0, again.status) << again.err;
  EXPECT_EQ(read_as_format2, support::FilesIn(dir.File("rep2")));
}

// Answers typed in Latin-1 (0xC9 is "É") reach the area's files as typed,
// are kept as bytes in the record beside their UTF-8 reading, and the
// printouts a resume writes again from the record are the typed bytes too.
TEST(RecordFormat, TypedBytesThatAreNotUtf8SurviveTheRecordAndTheResume) {
  support::TempDir dir, input;
  AddModels(dir);
  input.Write("start.txt", "1\nU8\n20\nK\xC9LN\nR\xC9GION \xFF\n2\n17\n3\n1,3,8\n\n4242\n4\n8\n");
  input.Write("end.txt", "8\n");
  const std::string kestonb = ShellQuote(support::ProgramPath("kestonb"));
  const RunResult typed =
      support::RunInDir(dir.path(), kestonb + " <" + ShellQuote(input.File("start.txt")));
  ASSERT_EQ(0, typed.status) << typed.err;
  EXPECT_EQ(0u, dir.Read("U8").rfind("K\xC9LN\r\nR\xC9GION \xFF\r\n", 0));
  const std::string printout = dir.Read("U8.PRT"), model_printout = dir.Read("U8.17");
  EXPECT_NE(std::string::npos, printout.find("K\xC9LN")) << printout;
  EXPECT_EQ("4BEFBFBD4C4E|4BC94C4E|52EFBFBD47494F4E20EFBFBD|52C947494F4E20FF\n",
            Sql(dir, "U8.db",
                "SELECT hex(requester), hex(requester_bytes), hex(area_name), "
                "hex(area_name_bytes) FROM area"));

  std::remove(dir.File("U8.PRT").c_str());
  std::remove(dir.File("U8.17").c_str());
  const RunResult resumed =
      support::RunInDir(dir.path(), kestonb + " --resume U8 <" + ShellQuote(input.File("end.txt")));
  ASSERT_EQ(0, resumed.status) << resumed.err;
  EXPECT_EQ(printout, dir.Read("U8.PRT"));
  EXPECT_EQ(model_printout, dir.Read("U8.17"));
}

}  // namespace
