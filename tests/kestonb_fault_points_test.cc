// A kill at every step boundary of options 1, 2 and 4 and of a resume
// (KESTON_FAULT names the point; the program sends itself SIGKILL there),
// then `kestonb --resume A` and the rest of the session: the classic files
// byte for byte and the record's content as an unbroken session leaves them.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/model7.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// The steps of the session, one menu option each: start, run, add, start
// again (the earlier area kept as backups), run, add, run (not added).
const std::vector<std::string> kSteps = {
    support::kStartAreaA, support::kRunModel7,       "4\n",
    "1\nA\n12\nS\nG\n",   "2\n7\n3\n1,2,4\n\n777\n", "4\n",
    "2\n7\n3\n0,2,5\n\n",
};

// The record's content without its clock readings, as the sqlite3 shell
// shows it.
constexpr const char* kRecordQuery =
    "SELECT short_name, requester, area_name, request_date, iterations FROM area;"
    "SELECT run_id, model, model_title, quantiles, p0, seed_state, end_state, draws, "
    "total_deposits, printout, added_at IS NULL FROM run ORDER BY run_id;"
    "SELECT * FROM run_count ORDER BY 1, 2; SELECT * FROM run_amount ORDER BY 1, 2, 3;"
    "SELECT * FROM totals_amount ORDER BY 1, 2; SELECT * FROM area_count ORDER BY 1;"
    "SELECT * FROM resume_state; SELECT * FROM warning ORDER BY 1;";

void Fill(const support::TempDir& dir) {
  dir.CopyIn(support::SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT");
  dir.Write("7.DEF", support::kDef7);
  dir.Write("MOD7.PAR", support::Mod7());
}

// kestonb `args` in `dir` on `answers`, with KESTON_FAULT set to `fault`.
support::RunResult Kestonb(const support::TempDir& dir, const std::string& fault,
                           const std::string& args, const std::string& answers) {
  support::TempDir input;
  input.Write("answers", answers);
  const std::string env = fault.empty() ? "" : "KESTON_FAULT=" + fault + " ";
  return support::RunInDir(dir.path(), env + support::ShellQuote(support::ProgramPath("kestonb")) +
                                           args + " <" +
                                           support::ShellQuote(input.File("answers")));
}

std::string RecordContent(const support::TempDir& dir) {
  const support::RunResult r =
      support::RunInDir(dir.path(), "sqlite3 A.db '" + std::string(kRecordQuery) + "'");
  EXPECT_EQ(0, r.status) << r.err;
  return r.out;
}

std::string Steps(std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to; ++i) text += kSteps[i];
  return text;
}

using Files = std::map<std::string, std::string>;

std::set<std::string> Names(const Files& files) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : files) names.insert(name);
  return names;
}

// The names of `want` whose bytes `got` holds; and every name only `got` has,
// marked: the expected value is Names(want).
std::set<std::string> Differing(const Files& want, const Files& got) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : want) {
    const auto found = got.find(name);
    names.insert(found != got.end() && found->second == bytes ? name : name + " (differs)");
  }
  for (const auto& [name, bytes] : got)
    if (want.count(name) == 0) names.insert(name + " (extra)");
  return names;
}

struct Case {
  const char* fault;              // the point of the kill
  std::size_t step;               // the step it is met in
  bool redone;                    // the step was not made and is answered again after the resume
  const char* resume_fault = "";  // a first resume killed at this point
  const char* between = "";       // a shell command after the kill
  const char* abandoned = "";     // answers of a kestonb (no resume) after the kill
};

TEST(KestonbFaultPointTest, EveryKillIsPutInStepByResume) {
  support::TempDir whole;
  Fill(whole);
  const support::RunResult unbroken = Kestonb(whole, "", "", Steps(0, kSteps.size()) + "8\n");
  ASSERT_EQ(0, unbroken.status) << unbroken.err;
  const auto want_files = support::ClassicFilesIn(whole.path());
  const std::string want_record = RecordContent(whole);
  ASSERT_NE(std::string::npos, want_record.find("|A.7|1\n")) << want_record;

  const Case cases[] = {
      {"option1:backups-copied", 3, true},  // the copies under their temporary names
      {"option1:after-backups", 3, true},
      {"option1:after-record", 3, false},
      {"option1:after-main-rename", 3, false},
      {"option1:after-totals-rename", 3, false},
      {"option2:before-record", 4, true},
      {"option2:after-record", 4, false},
      {"option2:after-printout-rename", 4, false},
      {"option4:after-record-staged", 5, false},
      {"option4:after-totals-rename", 5, false},
      {"option4:after-record-renamed", 5, false},
      {"option4:after-record-staged", 5, false, "resume:before-totals"},
      {"option4:after-record-staged", 5, false, "resume:before-record-renamed"},
      // The staged totals file gone after the kill: by hand, or by a start
      // of the same area given up at its header texts.
      {"option4:after-record-staged", 5, false, "", "rm .A.TOT.??????"},
      {"option4:after-record-staged", 5, false, "", "", "1\nA\n12\n"},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.fault) + " " + c.resume_fault + c.between + c.abandoned;
    support::TempDir dir;
    Fill(dir);
    // The steps before unbroken, then the one killed.
    if (c.step > 0) {
      ASSERT_EQ(0, Kestonb(dir, "", "", Steps(0, c.step) + "8\n").status) << what;
    }
    const support::RunResult killed =
        Kestonb(dir, c.fault, c.step > 0 ? " --resume A" : "", kSteps[c.step] + "8\n");
    ASSERT_EQ(128 + 9, killed.status) << what << ": " << killed.err;
    if (*c.between != '\0') {
      ASSERT_EQ(0, support::RunInDir(dir.path(), c.between).status) << what;
    }
    if (*c.abandoned != '\0') Kestonb(dir, "", "", c.abandoned);
    if (*c.resume_fault != '\0') {
      EXPECT_EQ(128 + 9, Kestonb(dir, c.resume_fault, " --resume A", "8\n").status) << what;
    }
    const std::size_t next = c.redone ? c.step : c.step + 1;
    const support::RunResult resumed =
        Kestonb(dir, "", " --resume A", Steps(next, kSteps.size()) + "8\n");
    EXPECT_EQ(0, resumed.status) << what << ": " << resumed.err;
    EXPECT_EQ(Names(want_files), Differing(want_files, support::ClassicFilesIn(dir.path())))
        << what;
    EXPECT_EQ(want_record, RecordContent(dir)) << what;
  }
}

}  // namespace
