// kestonb --batch through the real program: a plan leaves what the same
// answers typed leave, bad plans change nothing, a plan cut short and run
// again with resume = true equals the unbroken plan, and areas seeded from
// streams start where the jump-ahead puts them. The records are read with
// the sqlite3 program, not with the project's record code.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "record/test_cut_off_write.h"
#include "tests/support/live_process.h"
#include "tests/support/plan_texts.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using support::RunResult;
using support::ShellQuote;

std::string ExampleModels() { return std::string(KESTON_BINARY_DIR) + "/examples/"; }

// A folder with the normal table and the example models 17 and 28.
void AddModels(const support::TempDir& dir) {
  for (const char* name :
       {"TNTABLE.DAT", "KESTON.HLP", "17.DEF", "MOD17.PAR", "28.DEF", "MOD28.PAR"}) {
    dir.CopyIn(ExampleModels() + name, name);
  }
}

RunResult Batch(const support::TempDir& dir, const std::string& plans) {
  return support::RunInDir(dir.path(),
                           ShellQuote(support::ProgramPath("kestonb")) + " --batch " + plans);
}

bool HaveSqlite() { return std::system("command -v sqlite3 >/dev/null 2>&1") == 0; }

// The rows of `query` on the record `db` of `dir`, as the sqlite3 program
// prints them.
std::string Sql(const support::TempDir& dir, const std::string& db, const std::string& query) {
  const RunResult r =
      support::RunInDir(dir.path(), "sqlite3 -batch " + ShellQuote(db) + " " + ShellQuote(query));
  EXPECT_EQ(0, r.status) << r.err;
  return r.out;
}

// Everything a record holds but its timestamps.
std::string RecordWithoutTimes(const support::TempDir& dir, const std::string& db) {
  std::string all;
  for (const char* query : {
           "SELECT short_name, requester, area_name, request_date, iterations, program_version "
           "FROM area",
           "SELECT run_id, model, model_title, definition_sha256, parameter_file, "
           "parameter_sha256, tntable_sha256, quantiles, quote(p0), seed_state, end_state, draws, "
           "total_deposits, printout, added_at IS NOT NULL FROM run ORDER BY run_id",
           "SELECT * FROM run_count ORDER BY run_id, deposits",
           "SELECT run_id, commodity, n, amount_sum, zero_count, amount_min, amount_max, "
           "hex(amounts) FROM run_amount ORDER BY run_id, commodity",
           "SELECT commodity, n, amount_sum, zero_count, amount_min, amount_max, hex(amounts) "
           "FROM totals_amount ORDER BY commodity",
           "SELECT sha256, size, hex(bytes) FROM input_file ORDER BY sha256",
           "PRAGMA foreign_key_check",
           "SELECT * FROM area_count ORDER BY deposits",
           "SELECT * FROM resume_state",
           "SELECT message FROM warning ORDER BY warning_id",
       }) {
    all += std::string(query) + ":\n" + Sql(dir, db, query);
  }
  return all;
}

// The files of a folder but the record (its bytes hold times) and the plan.
std::map<std::string, std::string> FilesButRecord(const support::TempDir& dir) {
  std::map<std::string, std::string> files = support::FilesIn(dir.path());
  std::erase_if(files, [](const auto& f) {
    return f.first.find(".db") != std::string::npos || f.first == "plan.toml";
  });
  return files;
}

// The files of a folder but the shared-memory and journal files SQLite keeps
// beside a record that was opened.
std::map<std::string, std::string> FilesButJournal(const support::TempDir& dir) {
  std::map<std::string, std::string> files = support::FilesIn(dir.path());
  std::erase_if(files, [](const auto& f) {
    return f.first.ends_with(".db-shm") || f.first.ends_with(".db-wal");
  });
  return files;
}

TEST(KestonbBatch, TheExamplePlanLeavesWhatTheExampleSessionLeaves) {
  if (!HaveSqlite()) GTEST_SKIP() << "the sqlite3 program is not installed";
  support::TempDir typed, planned;
  AddModels(typed);
  AddModels(planned);
  typed.CopyIn(support::SourcePath("examples/example-session.txt"), "session.txt");
  const RunResult session = support::RunInDir(
      typed.path(), "KESTON_PRINTER='cat >/dev/null' " +
                        ShellQuote(support::ProgramPath("kestonb")) + " <session.txt");
  ASSERT_EQ(0, session.status) << session.err;

  const RunResult r = Batch(planned, ShellQuote(support::SourcePath("examples/example-plan.toml")));
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("", r.out);
  const std::string plan = support::SourcePath("examples/example-plan.toml");
  const std::vector<std::string> progress = {plan + ": run 1/2: model 17, 1000 iterations, ",
                                             plan + ": run 2/2: model 28, 1000 iterations, "};
  std::size_t at = 0;
  for (const std::string& line : progress) {
    ASSERT_EQ(at, r.err.find(line, at)) << r.err;
    at = r.err.find(" s\n", at);
    ASSERT_NE(std::string::npos, at) << r.err;
    at += 3;
  }
  EXPECT_EQ(r.err.size(), at) << r.err;

  for (const char* name : {"EXAMPLE", "EXAMPLE.TOT", "EXAMPLE.PRT", "EXAMPLE.17", "EXAMPLE.28"}) {
    ASSERT_TRUE(planned.Exists(name)) << name;
    EXPECT_EQ(typed.Read(name), planned.Read(name)) << name;
  }
  EXPECT_EQ(RecordWithoutTimes(typed, "EXAMPLE.db"), RecordWithoutTimes(planned, "EXAMPLE.db"));
  // The runs as the plan states them: 0.2 is the 4-byte 0.2 widened exactly.
  EXPECT_EQ("1|[1,3,8]|NULL|12345|1\n2|[0,1,2,4,8]|1|1\n",
            Sql(planned, "EXAMPLE.db",
                "SELECT run_id, quantiles, CASE WHEN p0 IS NULL THEN 'NULL' ELSE "
                "p0 = 0.20000000298023224 END, CASE run_id WHEN 1 THEN seed_state || '|' "
                "ELSE '' END || (added_at IS NOT NULL) FROM run ORDER BY run_id"));
}

using support::kAreaPlan;
using support::kRunPlan;
using support::WithLine;

TEST(KestonbBatch, BadPlansAreListedAndChangeNothing) {
  support::TempDir dir;
  AddModels(dir);
  const auto before = support::FilesIn(dir.path());
  struct Case {
    const std::string& plan;
    int line;
    const char* text;
    const char* problem;
  } cases[] = {
      {kRunPlan, 14, "quantiles = [0, 1, 2, 4]",
       "plan.toml:14:13: run 2: quantiles: 3, 5 or 9 counts needed, 4 given"},
      {kAreaPlan, 3, "colour = \"red\"", "plan.toml:3:1: area: unknown key \"colour\""},
      {kAreaPlan, 2, "iterations = 0", "plan.toml:2:14: area: iterations: 0 is outside 1 to 4999"},
      {kRunPlan, 12, "model = \"28\"", "plan.toml:12:9: run 2: model: an integer is needed"},
      {kRunPlan, 12, "model = 77", "plan.toml:12:9: run 2: model 77: 77.DEF: FILE NOT FOUND"},
      {kAreaPlan, 4, "requested_by = \"A.\\nAssessor\"",
       "plan.toml:4:16: area: requested_by: a text cannot hold a line end"},
      {kAreaPlan, 8, "seed = 0", "plan.toml:8:8: area: seed: 0 is outside 1 to 2147483646"},
      // A decreasing sequence: 2 after 4, at the 2 (column 23).
      {kRunPlan, 14, "quantiles = [0, 1, 4, 2, 8]",
       "plan.toml:14:23: run 2: quantiles: the counts must not decrease, 2 follows 4"},
      // A plan never rounds: 1.5 is not an iteration count.
      {kAreaPlan, 2, "iterations = 1.5", "plan.toml:2:14: area: iterations: an integer is needed"},
  };
  for (const Case& c : cases) {
    dir.Write("plan.toml", WithLine(c.plan, c.line, c.text));
    const RunResult r = Batch(dir, "plan.toml");
    EXPECT_EQ(2, r.status) << c.text;
    EXPECT_EQ(std::string(c.problem) + "\n", r.err) << c.text;
    EXPECT_EQ("", r.out) << c.text;
    std::filesystem::remove(dir.File("plan.toml"));
    EXPECT_EQ(before, support::FilesIn(dir.path())) << c.text;
  }

  // Every plan is checked before the first runs: a good plan first, then two
  // bad ones, each problem listed in the order of the plans.
  dir.Write("good.toml", kRunPlan);
  dir.Write("bad1.toml", WithLine(kAreaPlan, 8, "seed = 0"));
  dir.Write("bad2.toml", WithLine(kAreaPlan, 3, "colour = \"red\""));
  const auto with_plans = support::FilesIn(dir.path());
  const RunResult r = Batch(dir, "good.toml bad1.toml bad2.toml");
  EXPECT_EQ(2, r.status);
  EXPECT_EQ(
      "bad1.toml:8:8: area: seed: 0 is outside 1 to 2147483646\n"
      "bad2.toml:3:1: area: unknown key \"colour\"\n",
      r.err);
  EXPECT_EQ(with_plans, support::FilesIn(dir.path()));
}

// A two-run plan of 200 iterations; `runs` of them listed, the first added
// when `first_added`.
std::string TwoRunPlan(bool resume, int runs, bool first_added, int first_model = 17) {
  const std::string yes = "true", no = "false";
  std::string plan =
      "[area]\n"                                            // 1
      "short_name = \"TRACT1\"\n"                           // 2
      "iterations = 200\n"                                  // 3
      "requested_by = \"A. Assessor\"\n"                    // 4
      "area_name = \"Tract 1\"\n"                           // 5
      "seed = 4711\n";                                      // 6
  plan += "resume = " + (resume ? yes : no) + "\n";         // 7
  plan += "[[run]]\n";                                      // 8
  plan += "model = " + std::to_string(first_model) + "\n";  // 9
  plan += "quantiles = [1, 3, 8]\n";                        // 10
  plan += "add = " + (first_added ? yes : no) + "\n";       // 11
  if (runs > 1) plan += "[[run]]\nmodel = 28\nquantiles = [0, 1, 2, 4, 8]\np0 = 0.2\n";
  return plan;
}

TEST(KestonbBatch, APlanCutShortAndResumedEqualsTheUnbrokenPlan) {
  if (!HaveSqlite()) GTEST_SKIP() << "the sqlite3 program is not installed";
  support::TempDir whole;
  AddModels(whole);
  whole.Write("plan.toml", TwoRunPlan(false, 2, true));
  const RunResult unbroken = Batch(whole, "plan.toml");
  ASSERT_EQ(0, unbroken.status) << unbroken.err;

  // The area after its first run, added or not yet added; then the whole
  // plan again with resume = true.
  for (const bool first_added : {true, false}) {
    support::TempDir cut;
    AddModels(cut);
    cut.Write("plan.toml", TwoRunPlan(false, 1, first_added));
    const RunResult first = Batch(cut, "plan.toml");
    ASSERT_EQ(0, first.status) << first.err;
    // The line of a run not added, when the plan's area closes.
    EXPECT_EQ(!first_added,
              first.err.find("WAS NOT ADDED TO THE TOTALS - IT IS KEPT IN TRACT1.db\n") !=
                  std::string::npos)
        << first.err;
    cut.Write("plan.toml", TwoRunPlan(true, 2, true));
    const RunResult rest = Batch(cut, "plan.toml");
    ASSERT_EQ(0, rest.status) << rest.err;
    EXPECT_EQ("", rest.out);
    EXPECT_EQ(0u,
              rest.err.find(first_added ? "plan.toml: run 1/2: model 17, in the record already\n"
                                        : "plan.toml: run 1/2: model 17, in the record already, "
                                          "added now\n"))
        << rest.err;
    EXPECT_NE(std::string::npos, rest.err.find("plan.toml: run 2/2: model 28, 200 iterations, "))
        << rest.err;

    EXPECT_EQ(FilesButRecord(whole), FilesButRecord(cut)) << first_added;
    EXPECT_EQ(RecordWithoutTimes(whole, "TRACT1.db"), RecordWithoutTimes(cut, "TRACT1.db"))
        << first_added;
  }
}

// A plan killed inside the record's first transaction leaves the record's
// first pages with a hot journal; run again, with resume = true or false, it
// rolls the journal back with a writable open, finds that the start never
// committed and starts the area: the files are those of the unbroken plan,
// with no temporary file and the record at rest as one file.
TEST(KestonbBatch, APlanKilledInsideItsFirstTransactionRunsAgain) {
  if (!HaveSqlite()) GTEST_SKIP() << "the sqlite3 program is not installed";
  support::TempDir whole;
  AddModels(whole);
  whole.Write("plan.toml", TwoRunPlan(false, 2, true));
  ASSERT_EQ(0, Batch(whole, "plan.toml").status);
  for (const bool resume : {true, false}) {
    support::TempDir cut;
    AddModels(cut);
    ASSERT_TRUE(record::MakeCutOffWrite(cut.File("TRACT1.db"), record::CutOff::kJournal));
    ASSERT_TRUE(cut.Exists("TRACT1.db-journal"));
    cut.Write("plan.toml", TwoRunPlan(resume, 2, true));
    const RunResult again = Batch(cut, "plan.toml");
    ASSERT_EQ(0, again.status) << resume << ": " << again.err;
    EXPECT_EQ(FilesButRecord(whole), FilesButRecord(cut)) << resume;
    EXPECT_EQ(RecordWithoutTimes(whole, "TRACT1.db"), RecordWithoutTimes(cut, "TRACT1.db"))
        << resume;
    for (const char* left : {"TRACT1.db-journal", "TRACT1.db-wal", "TRACT1.db-shm"}) {
      EXPECT_FALSE(cut.Exists(left)) << resume << ": " << left;
    }
  }
}

// Three runs of one model, every one added; each run takes a good part of a
// second, so a kill sent when the first run's line is out lands mid-plan.
std::string LongPlan(bool resume) {
  std::string plan =
      "[area]\nshort_name = \"LONG\"\niterations = 4999\nrequested_by = \"A\"\n"
      "area_name = \"B\"\nseed = 99\n";
  plan += resume ? "resume = true\n" : "";
  for (int i = 0; i < 3; ++i) plan += "[[run]]\nmodel = 17\nquantiles = [100, 250, 499]\n";
  return plan;
}

// Starts the plan in `dir` and kills it without warning once its first run
// is done; false when the plan had ended before the kill.
bool KilledAfterTheFirstRun(const support::TempDir& dir) {
  support::LiveProcess batch(dir.path(), {support::ProgramPath("kestonb"), "--batch", "plan.toml"});
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (batch.Errors().find("run 1/3") == std::string::npos &&
         std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  batch.Signal(SIGKILL);
  const support::Ending end = batch.Wait();
  EXPECT_TRUE(end.ended);
  return end.signal == SIGKILL;
}

TEST(KestonbBatch, APlanKilledAndRunAgainWithResumeEqualsTheUnbrokenPlan) {
  if (!HaveSqlite()) GTEST_SKIP() << "the sqlite3 program is not installed";
  support::TempDir whole;
  AddModels(whole);
  whole.Write("plan.toml", LongPlan(false));
  ASSERT_EQ(0, Batch(whole, "plan.toml").status);

  // A kill that comes only after the plan's end (a machine that stalled the
  // test) is tried again in a new folder rather than passed over.
  std::unique_ptr<support::TempDir> cut;
  bool killed = false;
  for (int attempt = 0; attempt < 3 && !killed; ++attempt) {
    cut = std::make_unique<support::TempDir>();
    AddModels(*cut);
    cut->Write("plan.toml", LongPlan(false));
    killed = KilledAfterTheFirstRun(*cut);
  }
  ASSERT_TRUE(killed) << "the plan ended before the kill three times";
  cut->Write("plan.toml", LongPlan(true));
  const RunResult rest = Batch(*cut, "plan.toml");
  ASSERT_EQ(0, rest.status) << rest.err;
  EXPECT_NE(std::string::npos, rest.err.find("in the record already")) << rest.err;
  EXPECT_EQ(FilesButRecord(whole), FilesButRecord(*cut));
  EXPECT_EQ(RecordWithoutTimes(whole, "LONG.db"), RecordWithoutTimes(*cut, "LONG.db"));
}

TEST(KestonbBatch, APlanThatDisagreesWithItsRecordIsRefused) {
  support::TempDir dir;
  AddModels(dir);
  dir.Write("plan.toml", TwoRunPlan(false, 1, true));
  ASSERT_EQ(0, Batch(dir, "plan.toml").status);
  struct Case {
    std::string plan;
    const char* line;
  } cases[] = {
      {TwoRunPlan(true, 2, true, 28), "plan.toml:9:9: run 1: model: the record holds model 17\n"},
      {TwoRunPlan(true, 2, false), "plan.toml:11:7: run 1: add: the record holds the run added\n"},
      {WithLine(TwoRunPlan(true, 2, true), 6, "seed = 4712"),
       "plan.toml:6:8: area: seed: the record holds 4711\n"},
      {WithLine(TwoRunPlan(true, 2, true), 4, "requested_by = \"B. Assessor\""),
       "plan.toml:4:16: area: requested_by: the record holds \"A. Assessor\"\n"},
  };
  for (const Case& c : cases) {
    dir.Write("plan.toml", c.plan);
    const auto before = FilesButJournal(dir);
    const RunResult r = Batch(dir, "plan.toml");
    EXPECT_EQ(2, r.status) << c.line;
    EXPECT_EQ(c.line, r.err);
    EXPECT_EQ(before, FilesButJournal(dir)) << c.line;
  }
}

// The state `steps` steps of X' = 16807 X mod (2^31 - 1) after `state`,
// stepped one by one.
std::int64_t Stepped(std::int64_t state, std::int64_t steps) {
  for (std::int64_t i = 0; i < steps; ++i) state = state * 16807 % 2147483647;
  return state;
}

std::string StreamPlan(int stream, std::int64_t streams) {
  return "[area]\nshort_name = \"T\"\niterations = 20\nrequested_by = \"A\"\narea_name = \"B\"\n"
         "seed = { base = 12345, stream = " +
         std::to_string(stream) + ", streams = " + std::to_string(streams) +
         " }\n[[run]]\nmodel = 17\nquantiles = [1, 3, 8]\n";
}

TEST(KestonbBatch, StreamsStartWhereTheJumpAheadPutsThem) {
  if (!HaveSqlite()) GTEST_SKIP() << "the sqlite3 program is not installed";
  // 1000 streams: each floor((2^31 - 2) / 1000) = 2147483 steps long.
  for (const int stream : {0, 1}) {
    support::TempDir dir;
    AddModels(dir);
    dir.Write("plan.toml", StreamPlan(stream, 1000));
    const RunResult r = Batch(dir, "plan.toml");
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(std::to_string(Stepped(12345, stream * 2147483LL)) + "\n",
              Sql(dir, "T.db", "SELECT seed_state FROM run WHERE run_id = 1"));
    EXPECT_EQ("12345|" + std::to_string(stream) + "|1000\n",
              Sql(dir, "T.db", "SELECT stream_base, stream, streams FROM resume_state"));
    EXPECT_EQ("", Sql(dir, "T.db", "SELECT message FROM warning"));
    // What the area took of its stretch: the run's draws, then two per
    // iteration for the addition's pairing of counts.
    const std::int64_t draws = std::stoll(Sql(dir, "T.db", "SELECT draws FROM run"));
    EXPECT_EQ(std::to_string(Stepped(Stepped(12345, stream * 2147483LL), draws + 2 * 20)) + "\n",
              Sql(dir, "T.db", "SELECT generator FROM resume_state"));
  }

  // Streams of one step each: the first run passes its stretch. The warning
  // once on standard error and once in the record, though the addition
  // draws on.
  support::TempDir dir;
  AddModels(dir);
  dir.Write("plan.toml", StreamPlan(3, 2147483646));
  const RunResult r = Batch(dir, "plan.toml");
  ASSERT_EQ(0, r.status) << r.err;
  const std::string warning =
      "AREA T USED MORE THAN ITS STREAM: ITS NUMBERS MAY OVERLAP THE NEXT STREAM'S\n";
  EXPECT_EQ(r.err.size() - warning.size(), r.err.find(warning)) << r.err;
  EXPECT_EQ(std::to_string(Stepped(12345, 3)) + "\n",
            Sql(dir, "T.db", "SELECT seed_state FROM run WHERE run_id = 1"));
  EXPECT_EQ(warning, Sql(dir, "T.db", "SELECT message FROM warning"));
}

TEST(KestonbBatch, AnAreaOpenElsewhereStopsThePlanBeforeItStarts) {
  support::TempDir dir;
  AddModels(dir);
  dir.Write("plan.toml", TwoRunPlan(false, 1, true));
  dir.Write("resume.toml", TwoRunPlan(true, 1, true));
  dir.Write("TRACT1.lck", "");
  const auto before = support::FilesIn(dir.path());
  // This process holds the area's lock, as another kestonb would (reading
  // the lock file here would drop it: the files are compared at the end).
  const int fd = ::open(dir.File("TRACT1.lck").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_LE(0, fd);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(0, ::fcntl(fd, F_SETLK, &lock));
  for (const bool resume : {false, true}) {
    const RunResult r = Batch(dir, resume ? "resume.toml" : "plan.toml");
    EXPECT_EQ(2, r.status);
    EXPECT_EQ(std::string(resume ? "resume.toml" : "plan.toml") +
                  ": AREA TRACT1 IS OPEN IN ANOTHER KESTONB (PROCESS " +
                  std::to_string(::getpid()) + ")\n",
              r.err);
  }
  ::close(fd);
  EXPECT_EQ(before, support::FilesIn(dir.path()));
}

TEST(KestonbBatch, AStepThatFailsStopsWithThePlanAndTheRunAndKeepsWhatWasDone) {
  if (!HaveSqlite()) GTEST_SKIP() << "the sqlite3 program is not installed";
  support::TempDir dir;
  AddModels(dir);
  dir.Write("plan.toml", TwoRunPlan(false, 2, true));
  // The second run's printout cannot replace a folder of its name.
  std::filesystem::create_directory(dir.File("TRACT1.28"));
  const RunResult r = Batch(dir, "plan.toml");
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("", r.out);
  const std::string first = "plan.toml: run 1/2: model 17, 200 iterations, ";
  ASSERT_EQ(0u, r.err.find(first)) << r.err;
  const std::string rest = r.err.substr(r.err.find(" s\n") + 3);
  EXPECT_EQ(0u, rest.find("plan.toml: run 2: TRACT1.28: ")) << rest;
  EXPECT_EQ(1, std::count(rest.begin(), rest.end(), '\n')) << rest;
  // The first run, added, stays; the record holds it and nothing more.
  EXPECT_EQ("1|17|1\n", Sql(dir, "TRACT1.db",
                            "SELECT run_id, model, added_at IS NOT NULL FROM run ORDER BY run_id"));
  EXPECT_TRUE(dir.Exists("TRACT1.17"));
  EXPECT_TRUE(dir.Exists("TRACT1.PRT"));
  EXPECT_FALSE(dir.Exists("TRACT1.SCR"));
}

}  // namespace
