// The tract id from a plan or the command line into the record, and from the
// record into every row kestonr writes; a plan that names another tract id
// than the record holds is refused like any other difference.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/example_models.h"
#include "tests/support/plan_texts.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using support::RunResult;
using support::ShellQuote;

void AddModels(const support::TempDir& dir) { support::CopyExampleModels(dir, {17}); }

RunResult RunOne(const support::TempDir& dir, const std::string& program, const std::string& args,
                 const std::string& input = "") {
  return support::RunInDir(dir.path(), "printf " + ShellQuote(input) + " | " +
                                           ShellQuote(support::ProgramPath(program)) + " " + args);
}

std::string TractIdInRecord(const support::TempDir& dir) {
  const RunResult r = support::RunInDir(
      dir.path(), "sqlite3 -batch TRACT1.db \"SELECT quote(tract_id) FROM area\"");
  EXPECT_EQ(0, r.status) << r.err;
  return r.out;
}

// The plan of support::kAreaPlan (short name TRACT1), 50 iterations, with
// `resume` and `tract` (none when empty) after its area keys.
std::string Plan(bool resume, const std::string& tract) {
  std::string plan = support::WithLine(support::kAreaPlan, 2, "iterations = 50");
  plan = support::WithLine(plan, 3, resume ? "resume = true" : "resume = false");
  return support::WithLine(plan, 7, tract.empty() ? "#" : "tract_id = \"" + tract + "\"");
}

TEST(TractId, FromThePlanAndTheCommandLineIntoEveryExportedRow) {
  if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "the sqlite3 program is not installed";
  }
  support::TempDir dir;
  AddModels(dir);
  // A plan without a tract id: the record holds none.
  dir.Write("plan.toml", Plan(false, ""));
  ASSERT_EQ(0, RunOne(dir, "kestonb", "--batch plan.toml").status);
  EXPECT_EQ("''\n", TractIdInRecord(dir));

  // The same plan resumed with a tract id: the record takes it.
  dir.Write("plan.toml", Plan(true, "AZ-17"));
  RunResult r = RunOne(dir, "kestonb", "--batch plan.toml");
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("'AZ-17'\n", TractIdInRecord(dir));

  // Another tract id in the plan is refused at its place (line 7, column 12).
  dir.Write("plan.toml", Plan(true, "AZ-18"));
  r = RunOne(dir, "kestonb", "--batch plan.toml");
  EXPECT_EQ(2, r.status);
  EXPECT_EQ("plan.toml:7:12: area: tract_id: the record holds \"AZ-17\"\n", r.err);

  // The command line sets it anew, recorded before the menu; then the plan
  // with the new id is the area's again.
  r = RunOne(dir, "kestonb",
             "--resume TRACT1 --tract-id 'Gebiet S\xc3\xbc"
             "d'",
             "8\n");
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(
      "'Gebiet S\xc3\xbc"
      "d'\n",
      TractIdInRecord(dir));
  dir.Write("plan.toml", Plan(true,
                              "Gebiet S\xc3\xbc"
                              "d"));
  ASSERT_EQ(0, RunOne(dir, "kestonb", "--batch plan.toml").status);

  // Every row of both CSV files, the JSON and the page carry it.
  r = RunOne(dir, "kestonr", "--format csv,json,html TRACT1");
  ASSERT_EQ(0, r.status) << r.err;
  for (const char* csv :
       {"TRACT1-report/TRACT1-summary.csv", "TRACT1-report/TRACT1-iterations.csv"}) {
    const std::string text = dir.Read(csv);
    const std::string key =
        "TRACT1,Gebiet S\xc3\xbc"
        "d,";
    std::size_t rows = 0;
    for (std::size_t at = text.find("\r\n"); at + 2 < text.size(); at = text.find("\r\n", at + 2)) {
      ++rows;
      EXPECT_EQ(0u, text.compare(at + 2, key.size(), key))
          << csv << ": " << text.substr(at + 2, 40);
    }
    EXPECT_GT(rows, 1u) << csv;
  }
  EXPECT_NE(std::string::npos, dir.Read("TRACT1-report/TRACT1-summary.json")
                                   .find("\"tract_id\": \"Gebiet S\xc3\xbc"
                                         "d\""));
  EXPECT_NE(std::string::npos, dir.Read("TRACT1-report/TRACT1-report.html")
                                   .find("<td>Gebiet S\xc3\xbc"
                                         "d</td>"));
}

TEST(TractId, APlanRefusesATractIdThatCannotBeOne) {
  support::TempDir dir;
  AddModels(dir);
  const struct {
    std::string id, line;
  } cases[] = {
      {std::string(65, 'T'),
       "plan.toml:7:12: area: tract_id: a tract id can hold at most 64 bytes, 65 given\n"},
      {"T\\u001b[2J",
       "plan.toml:7:12: area: tract_id: a tract id cannot hold a control character\n"},
  };
  for (const auto& c : cases) {
    dir.Write("plan.toml", Plan(false, c.id));
    const RunResult r = RunOne(dir, "kestonb", "--batch plan.toml");
    EXPECT_EQ(2, r.status) << c.id;
    EXPECT_EQ(c.line, r.err) << c.id;
    EXPECT_FALSE(dir.Exists("TRACT1.db")) << c.id;
  }
}

}  // namespace
