// One durable point per plan, through the real program: the unsynced-plan
// mark stands in the record while a plan runs its area, a plan run again
// resumes a marked area of the same boot and starts one of an earlier boot
// again after a backup, both ending with the files of an unbroken plan; the
// dialogue's --resume refuses a marked area; and the syncs, counted with
// strace: each step's as the classic program makes them with sync =
// "each-step", none per step otherwise. The records are read with the
// sqlite3 program.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "tests/support/example_models.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using support::RunResult;
using support::ShellQuote;

bool Have(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

void AddModels(const support::TempDir& dir) { support::CopyExampleModels(dir); }

RunResult Kestonb(const support::TempDir& dir, const std::string& before, const std::string& args) {
  return support::RunInDir(dir.path(),
                           before + ShellQuote(support::ProgramPath("kestonb")) + " " + args);
}

std::string Sql(const support::TempDir& dir, const std::string& query) {
  const RunResult r =
      support::RunInDir(dir.path(), "sqlite3 -batch TRACT1.db " + ShellQuote(query));
  EXPECT_EQ(0, r.status) << r.err;
  return r.out;
}

// The record without its clock readings.
std::string RecordWithoutTimes(const support::TempDir& dir) {
  return Sql(dir,
             "SELECT short_name, requester, area_name, iterations FROM area;"
             "SELECT run_id, model, quantiles, quote(p0), seed_state, end_state, draws, "
             "total_deposits, printout, added_at IS NULL FROM run ORDER BY run_id;"
             "SELECT * FROM run_count ORDER BY 1, 2;"
             "SELECT run_id, commodity, hex(amounts) FROM run_amount ORDER BY 1, 2;"
             "SELECT commodity, hex(amounts) FROM totals_amount ORDER BY 1;"
             "SELECT * FROM area_count ORDER BY 1; SELECT * FROM resume_state;");
}

// Runs of 200 iterations, every one added: model 17, then model 28 with a
// fixed p0, and so on, or model 17 alone.
std::string Plan(bool resume, int runs, const std::string& sync = "", bool one_model = false) {
  std::string plan =
      "[area]\nshort_name = \"TRACT1\"\niterations = 200\nrequested_by = \"A. Assessor\"\n"
      "area_name = \"Tract 1\"\nseed = 4711\n";
  if (resume) plan += "resume = true\n";
  if (!sync.empty()) plan += "sync = \"" + sync + "\"\n";
  for (int i = 0; i < runs; ++i) {
    plan += i % 2 == 0 || one_model
                ? "[[run]]\nmodel = 17\nquantiles = [1, 3, 8]\n"
                : "[[run]]\nmodel = 28\nquantiles = [0, 1, 2, 4, 8]\np0 = 0.2\n";
  }
  return plan;
}

// The boot id as Linux tells it, read here on its own.
std::string BootId() {
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(in, id);
  return id;
}

// The classic files but the plan (which differs in its resume line).
std::map<std::string, std::string> ClassicFiles(const support::TempDir& dir) {
  std::map<std::string, std::string> files = support::ClassicFilesIn(dir.path());
  files.erase("plan.toml");
  return files;
}

struct Unbroken {
  support::TempDir dir;
  Unbroken() {
    AddModels(dir);
    dir.Write("plan.toml", Plan(false, 2));
    const RunResult r = Kestonb(dir, "", "--batch plan.toml");
    EXPECT_EQ(0, r.status) << r.err;
  }
};

// A plan killed after its first run was added: the record holds
// the mark with this boot's id. Run again with resume = true on the same
// boot it resumes; with the mark of an earlier boot (what a power cut
// leaves) it starts the area again after a numbered backup. Either way the
// classic files and the record are those of the unbroken plan, the mark
// cleared.
TEST(KestonbPlanSync, AMarkedAreaIsResumedOnTheSameBootAndStartedAgainAfterARestart) {
  if (!Have("sqlite3")) GTEST_SKIP() << "the sqlite3 program is not installed";
  if (BootId().empty()) GTEST_SKIP() << "the system tells no boot id";
  const Unbroken whole;
  EXPECT_EQ("0|\n", Sql(whole.dir, "SELECT unsynced_plan, unsynced_boot FROM resume_state"));

  struct Case {
    bool restarted;  ///< the mark set as by an earlier boot
    const char* told;
  } cases[] = {
      {false, "plan.toml: run 1/2: model 17, in the record already\n"},
      {true,
       "plan.toml: area: TRACT1.db was left before its plan's end point by a system that has "
       "since restarted: the area is started again from the plan, its earlier files kept as "
       "backup ~1~\n"},
  };
  for (const Case& c : cases) {
    support::TempDir cut;
    AddModels(cut);
    cut.Write("plan.toml", Plan(false, 2));
    const RunResult killed =
        Kestonb(cut, "KESTON_FAULT=option4:after-record-renamed ", "--batch plan.toml");
    ASSERT_EQ(128 + 9, killed.status) << killed.err;
    EXPECT_EQ("1|" + BootId() + "\n",
              Sql(cut, "SELECT unsynced_plan, unsynced_boot FROM resume_state"));
    if (c.restarted) {
      Sql(cut, "UPDATE resume_state SET unsynced_boot = '0000-dead'");
    }
    cut.Write("plan.toml", Plan(true, 2));
    const RunResult again = Kestonb(cut, "", "--batch plan.toml");
    ASSERT_EQ(0, again.status) << again.err;
    EXPECT_EQ(0u, again.err.find(c.told)) << again.err;
    EXPECT_EQ(ClassicFiles(whole.dir), ClassicFiles(cut)) << c.restarted;
    EXPECT_EQ(RecordWithoutTimes(whole.dir), RecordWithoutTimes(cut)) << c.restarted;
    // The backup holds the area as the killed plan left it: one run.
    EXPECT_EQ(c.restarted, cut.Exists("TRACT1.db.~1~"));
    EXPECT_EQ(c.restarted, cut.Exists("TRACT1.17.~1~"));
    if (c.restarted) {
      const RunResult runs = support::RunInDir(
          cut.path(), "sqlite3 -batch TRACT1.db.~1~ 'SELECT count(*), max(model) FROM run'");
      EXPECT_EQ("1|17\n", runs.out) << runs.err;
    }
    for (const char* left : {"TRACT1.db-wal", "TRACT1.db-shm", "TRACT1.db-journal"}) {
      EXPECT_FALSE(cut.Exists(left)) << left;
    }
  }
}

// The mark stands from the area's first change of the plan, a start or a
// resume, until its end point; a plan that syncs each step never sets it.
TEST(KestonbPlanSync, TheMarkStandsWhileAPlanRunsUnlessItSyncsEachStep) {
  if (!Have("sqlite3")) GTEST_SKIP() << "the sqlite3 program is not installed";
  if (BootId().empty()) GTEST_SKIP() << "the system tells no boot id";
  struct Case {
    const char* sync;
    bool resumed;  ///< killed in a resumed plan's run 2, run 1 done by a plan before
    std::string mark;
  } cases[] = {
      {"", false, "1|" + BootId() + "\n"},
      {"plan-end", true, "1|" + BootId() + "\n"},
      {"each-step", false, "0|\n"},
      {"each-step", true, "0|\n"},
  };
  for (const Case& c : cases) {
    support::TempDir dir;
    AddModels(dir);
    if (c.resumed) {
      dir.Write("plan.toml", Plan(false, 1, c.sync));
      ASSERT_EQ(0, Kestonb(dir, "", "--batch plan.toml").status);
      EXPECT_EQ("0|\n", Sql(dir, "SELECT unsynced_plan, unsynced_boot FROM resume_state"));
    }
    dir.Write("plan.toml", Plan(c.resumed, 2, c.sync));
    const RunResult killed =
        Kestonb(dir, "KESTON_FAULT=option2:after-record ", "--batch plan.toml");
    ASSERT_EQ(128 + 9, killed.status) << killed.err;
    EXPECT_EQ(c.resumed ? "2\n" : "1\n", Sql(dir, "SELECT max(run_id) FROM run"));
    EXPECT_EQ(c.mark, Sql(dir, "SELECT unsynced_plan, unsynced_boot FROM resume_state"))
        << c.sync << " " << c.resumed;
  }
}

// The dialogue cannot go on from a plan's unsynced steps: --resume refuses
// the marked area and leaves its files and record as they were (the record
// only recovered from its WAL); the plan run again takes it.
TEST(KestonbPlanSync, TheDialoguesResumeRefusesAMarkedArea) {
  if (!Have("sqlite3")) GTEST_SKIP() << "the sqlite3 program is not installed";
  support::TempDir dir;
  AddModels(dir);
  dir.Write("plan.toml", Plan(false, 2));
  ASSERT_EQ(128 + 9,
            Kestonb(dir, "KESTON_FAULT=option2:after-record ", "--batch plan.toml").status);
  const auto files = ClassicFiles(dir);
  const std::string record = RecordWithoutTimes(dir);
  const RunResult r = Kestonb(dir, "", "--resume TRACT1 </dev/null");
  EXPECT_EQ(2, r.status);
  EXPECT_EQ("TRACT1.db: ITS PLAN STOPPED BEFORE ITS END - RUN THE PLAN AGAIN (kestonb --batch)\n",
            r.err);
  EXPECT_EQ(files, ClassicFiles(dir));
  EXPECT_EQ(record, RecordWithoutTimes(dir));
  dir.Write("plan.toml", Plan(true, 2));
  EXPECT_EQ(0, Kestonb(dir, "", "--batch plan.toml").status);
}

// The fsync and fdatasync calls of a plan of `runs` runs in a new folder.
int Syncs(int runs, const std::string& sync) {
  support::TempDir dir;
  AddModels(dir);
  dir.Write("plan.toml", Plan(false, runs, sync, true));
  // LeakSanitizer cannot work under ptrace; the sanitizer builds run this too.
  const RunResult r = Kestonb(dir,
                              "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                              "strace -f -qq -e trace=fsync,fdatasync -o trace.txt ",
                              "--batch plan.toml");
  EXPECT_EQ(0, r.status) << r.err;
  const RunResult count = support::RunInDir(dir.path(), "grep -c 'sync(' trace.txt");
  return std::atoi(count.out.c_str());
}

// Each added run of the classic program syncs 9 times (strace of the
// program before plans synced once: 27, 36 and 45 calls for one, two and
// three runs): its record commit, its printout and the folder, the new
// totals file, the totals printout and the folder twice, the addition's
// two commits. sync = "each-step" keeps them; a plan synced at its end
// makes as many calls for three runs as for one.
TEST(KestonbPlanSync, EachStepSyncsAsTheClassicProgramAndAPlanSyncsOnce) {
  if (!Have("strace")) GTEST_SKIP() << "strace is not installed: the syncs cannot be counted";
  const int each_one = Syncs(1, "each-step");
  const int each_three = Syncs(3, "each-step");
  EXPECT_EQ(2 * 9, each_three - each_one) << each_one << " " << each_three;
  const int end_one = Syncs(1, "");
  const int end_three = Syncs(3, "plan-end");
  EXPECT_EQ(end_one, end_three);
  EXPECT_LT(end_three, each_three);
}

}  // namespace
