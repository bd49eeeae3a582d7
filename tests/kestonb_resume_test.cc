// Areas that outlive the program, through the real kestonb: a session split
// at its menu prompts into several program runs (option 8, then
// `kestonb --resume A`) leaves the classic files of the same session in one
// run; the record read with plain SQL against the classic files; the area
// lock between two processes; backups of an area started again; and the
// refusals of --resume.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "record/test_record.h"
#include "tests/support/live_process.h"
#include "tests/support/mbf_reference.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_models.h"

namespace {

using Files = std::map<std::string, std::string>;

const std::string kStart = "1\nA\n50\nR\nF\n";
// Run A, add, run B, add, run A again with other counts.
const std::vector<std::string> kSteps = {
    support::kRunCopperGold7, "4\n", support::kRunZincCopper8, "4\n", "2\n7\n3\n2,4,9\n\n",
};
constexpr const char* kNotAdded7 = "MODEL 7 WAS NOT ADDED TO THE TOTALS - IT IS KEPT IN A.db\n";

void Fill(const support::TempDir& dir) { support::WriteModels7And8(dir); }

std::string Kestonb() { return support::ShellQuote(support::ProgramPath("kestonb")); }

// Runs kestonb (with `args`) in `dir` on the answers `session`, kept outside
// the folder so that the folders compare.
support::RunResult Session(const support::TempDir& dir, const std::string& args,
                           const std::string& session) {
  support::TempDir input;
  input.Write("s.txt", session);
  return support::RunInDir(dir.path(),
                           Kestonb() + args + " <" + support::ShellQuote(input.File("s.txt")));
}

bool Has(const std::string& text, const std::string& what) {
  return text.find(what) != std::string::npos;
}

// The amount of (iteration, commodity) from a query of (commodity, hex(amounts)) rows: each array's
// 8-digit groups are the little-endian bytes of a 4-byte real, iteration 1 first.
std::map<std::pair<int, int>, double> ArrayAmounts(const std::string& path,
                                                   const std::string& sql) {
  std::map<std::pair<int, int>, double> amounts;
  for (const auto& row : record::SqlTable(path, sql)) {
    const std::string& hex = row[1];
    for (std::size_t at = 0; at + 8 <= hex.size(); at += 8) {
      std::uint32_t bits = 0;
      for (int b = 3; b >= 0; --b) {
        bits = bits << 8 |
               static_cast<std::uint32_t>(std::stoul(hex.substr(at + 2 * b, 2), nullptr, 16));
      }
      float value = 0.0f;
      std::memcpy(&value, &bits, sizeof value);
      amounts[{static_cast<int>(at / 8) + 1, std::stoi(row[0])}] = static_cast<double>(value);
    }
  }
  return amounts;
}

// The listing rule against a results file: every commodity non-zero in some
// iteration is listed with all its iterations, each the record's exact value;
// no other commodity is listed.
void ExpectListed(const std::map<std::pair<int, int>, double>& listed, const std::string& file,
                  int iterations, const std::string& what) {
  ASSERT_EQ(184u * (iterations + 1), file.size()) << what;
  int commodities = 0;
  for (int c = 1; c <= 46; ++c) {
    bool nonzero = false;
    for (int k = 1; k <= iterations; ++k) {
      nonzero = nonzero || support::MbfField(file, 184u * k + 4u * (c - 1)) != 0.0f;
    }
    if (!nonzero) continue;
    ++commodities;
    for (int k = 1; k <= iterations; ++k) {
      const auto found = listed.find({k, c});
      ASSERT_NE(listed.end(), found) << what << ": iteration " << k << ", commodity " << c;
      EXPECT_EQ(static_cast<double>(support::MbfField(file, 184u * k + 4u * (c - 1))),
                found->second)
          << what << ": iteration " << k << ", commodity " << c;
    }
  }
  EXPECT_GT(commodities, 1) << what;
  EXPECT_EQ(static_cast<std::size_t>(commodities * iterations), listed.size()) << what;
}

TEST(KestonbResumeTest, ASessionSplitAtEveryMenuPromptLeavesTheSameFiles) {
  support::TempDir whole, split;
  Fill(whole);
  Fill(split);
  std::string all = kStart;
  for (const std::string& step : kSteps) all += step;
  const support::RunResult one = Session(whole, "", all + "8\n");
  ASSERT_EQ(0, one.status) << one.err;
  EXPECT_EQ(kNotAdded7, one.err);

  // Each later step in a program of its own; a run left at the exit is
  // added by the next program (steps 1 and 3), and the runs after it go on
  // with the same random sequence.
  const support::RunResult first = Session(split, "", kStart + "8\n");
  ASSERT_EQ(0, first.status) << first.err;
  EXPECT_EQ("", first.err);
  const std::vector<std::string> errors = {
      kNotAdded7, "", "MODEL 8 WAS NOT ADDED TO THE TOTALS - IT IS KEPT IN A.db\n", "", kNotAdded7};
  for (std::size_t i = 0; i < kSteps.size(); ++i) {
    const support::RunResult r = Session(split, " --resume A", kSteps[i] + "8\n");
    ASSERT_EQ(0, r.status) << "step " << i << ": " << r.err;
    EXPECT_EQ(errors[i], r.err) << "step " << i;
    // The generator state was kept: only the area's first run asks for a seed.
    EXPECT_EQ(i == 0, Has(r.out, "ENTER SEED NUMBER")) << "step " << i;
  }
  const Files want = support::ClassicFilesIn(whole.path());
  EXPECT_EQ(want, support::ClassicFilesIn(split.path()));
  for (const char* name : {"A", "A.TOT", "A.PRT", "A.7", "A.8"})
    EXPECT_EQ(1u, want.count(name)) << name;
}

TEST(KestonbResumeTest, TheRecordHoldsWhatTheClassicFilesHold) {
  support::TempDir dir;
  Fill(dir);
  std::string all = kStart;
  for (std::size_t i = 0; i < kSteps.size(); ++i) all += kSteps[i];
  const support::RunResult r = Session(dir, "", all + "7\ncp A.SCR LAST.SCR\n\n\n8\n");
  ASSERT_EQ(0, r.status) << r.err;
  const std::string db = dir.File("A.db");

  // The runs as answered: counts, p0 (NULL for the default, else the 4-byte
  // 0.3 = 0.300000011920928955078125), the seed typed; only the last one not added.
  const auto runs =
      record::SqlTable(db,
                       "SELECT run_id, model, quantiles, p0, seed_state, added_at IS NULL, "
                       "printout FROM run ORDER BY run_id");
  ASSERT_EQ(3u, runs.size());
  EXPECT_EQ((std::vector<std::string>{"1", "7", "[1,2,5]", "NULL", "4242", "0", "A.7"}), runs[0]);
  EXPECT_EQ("[0,1,2,3,6]", runs[1][2]);
  EXPECT_EQ(0.300000011920928955078125, std::stod(runs[1][3]));
  EXPECT_EQ((std::vector<std::string>{"3", "7", "[2,4,9]", "NULL"}),
            std::vector<std::string>(runs[2].begin(), runs[2].begin() + 4));
  EXPECT_EQ("1", runs[2][5]);

  // run_amount of the last run: the scratch records; totals_amount: the
  // totals file.
  ExpectListed(ArrayAmounts(db, "SELECT commodity, hex(amounts) FROM run_amount WHERE run_id = 3"),
               dir.Read("LAST.SCR"), 50, "run 3");
  ExpectListed(ArrayAmounts(db, "SELECT commodity, hex(amounts) FROM totals_amount"),
               dir.Read("A.TOT"), 50, "totals");

  // area_count: the totals printout's count table, row by row.
  std::map<int, std::pair<int, double>> counts;
  for (const auto& row :
       record::SqlTable(db, "SELECT deposits, frequency, probability FROM area_count"))
    counts[std::stoi(row[0])] = {std::stoi(row[1]), std::stod(row[2])};
  const std::string printout = dir.Read("A.PRT");
  int rows = 0, frequencies = 0;
  for (std::size_t at = printout.find("\r\nN= "); at != std::string::npos;
       at = printout.find("\r\nN= ", at + 2)) {
    int n = 0, freq = 0;
    double prob = 0;
    ASSERT_EQ(3, std::sscanf(printout.c_str() + at + 2, "N= %d FREQ(N)= %d PROB(N)=%lf", &n, &freq,
                             &prob));
    ++rows;
    frequencies += freq;
    const auto found = counts.find(n);
    if (freq == 0 && prob == 0.0) {
      EXPECT_EQ(counts.end(), found) << n;
      continue;
    }
    ASSERT_NE(counts.end(), found) << n;
    EXPECT_EQ(freq, found->second.first) << n;
    EXPECT_NEAR(prob, found->second.second, 5e-8) << n;
  }
  EXPECT_GT(rows, 3);
  EXPECT_EQ(50, frequencies);
}

TEST(KestonbResumeTest, TheLockKeepsASecondKestonbOffTheArea) {
  support::TempDir dir;
  Fill(dir);
  support::LiveProcess holder(dir.path(), {support::ProgramPath("kestonb")});
  holder.Send(kStart);
  ASSERT_TRUE(holder.WaitForOutput("ENTER CHOICE BY NUMBER", 2)) << holder.Output();

  const std::string line =
      "AREA A IS OPEN IN ANOTHER KESTONB (PROCESS " + std::to_string(holder.pid()) + ")";
  // Option 1 asks for the short name again; B is free.
  const support::RunResult second = Session(dir, "", "1\nA\nB\n10\nR\nF\n8\n");
  EXPECT_EQ(0, second.status) << second.err;
  EXPECT_TRUE(Has(second.out, "\n" + line + "\nPLEASE ENTER A SHORT NAME FOR THE AREA: "))
      << second.out;
  EXPECT_TRUE(dir.Exists("B.TOT"));
  const Files before = support::ClassicFilesIn(dir.path());
  const support::RunResult resumed = Session(dir, " --resume A", "8\n");
  EXPECT_EQ(2, resumed.status);
  EXPECT_EQ(line + "\n", resumed.err);
  EXPECT_EQ(before, support::ClassicFilesIn(dir.path()));

  // Once the holder has ended, the area can be resumed.
  holder.Send("8\n");
  ASSERT_TRUE(holder.Wait().ended);
  const support::RunResult later = Session(dir, " --resume A", "8\n");
  EXPECT_EQ(0, later.status) << later.err;
}

TEST(KestonbResumeTest, StartingAnAreaAgainKeepsItsFilesAsBackups) {
  support::TempDir dir;
  Fill(dir);
  ASSERT_EQ(0, Session(dir, "", kStart + kSteps[0] + "4\n8\n").status);
  const Files old = support::FilesIn(dir.path());
  const support::RunResult r = Session(dir, "", "1\nA\n20\nS\nG\n8\n");
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_TRUE(Has(r.out,
                  "CREATING TOTALS FILE FOR ASSESSMENT AREA\n"
                  "EARLIER AREA A KEPT AS BACKUP ~1~\n"
                  "PLEASE TYPE INITIAL INFORMATION FOR HEADER PAGE\n"))
      << r.out;
  for (const char* name : {"A", "A.TOT", "A.PRT", "A.7"})
    EXPECT_EQ(old.at(name), dir.Read(std::string(name) + ".~1~")) << name;
  // The record's copy is a database holding the earlier area's run.
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"1"}}),
            record::SqlTable(dir.File("A.db.~1~"), "SELECT count(*) FROM run"));
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"0", "20"}}),
            record::SqlTable(dir.File("A.db"),
                             "SELECT (SELECT count(*) FROM run), iterations FROM area"));

  // The next start takes the next number; a record that is no database
  // cannot be copied, and the start is refused with nothing changed.
  ASSERT_EQ(0, Session(dir, "", "1\nA\n20\nS\nG\n8\n").status);
  EXPECT_TRUE(dir.Exists("A.TOT.~2~"));
  dir.Write("C.db", "not a database");
  const Files before = support::FilesIn(dir.path());
  const support::RunResult refused = Session(dir, "", "1\nC\n10\nR\nF\n\n8\n");
  EXPECT_EQ(0, refused.status);
  EXPECT_TRUE(Has(refused.out, "C.db: CANNOT BE BACKED UP (")) << refused.out;
  Files after = support::FilesIn(dir.path());
  after.erase("C.lck");  // the lock taken with the name
  EXPECT_EQ(before, after);
}

TEST(KestonbResumeTest, ResumeRefusesBeforeAnythingChanges) {
  const std::string kState =
      "SELECT *, (SELECT count(*) FROM run), (SELECT count(*) FROM totals_amount) "
      "FROM resume_state";
  support::TempDir dir;
  Fill(dir);
  ASSERT_EQ(0, Session(dir, "", kStart + kSteps[0] + "4\n8\n").status);
  dir.Write("D.db", "this is not a database, only text that fills the first page of it....");
  record::ExecSql(dir.File("V.db"), "CREATE TABLE t (x); PRAGMA user_version = 7;");
  struct Case {
    std::string args, line;
    std::string damage;  // shell command run first, undone after
  };
  const Case cases[] = {
      {"N", "N.db: NO ASSESSMENT RECORD - START THE AREA WITH OPTION 1", ""},
      {"D", "D.db: DAMAGED (", ""},
      {"V", "V.db: FORMAT VERSION 7 IS NOT SUPPORTED", ""},
      {"A", "A.TOT DOES NOT MATCH THE ASSESSMENT RECORD", "cp A.TOT saved && printf x >>A.TOT"},
      {"A", "A.TOT DOES NOT MATCH THE ASSESSMENT RECORD", "mv A.TOT saved"},
  };
  for (const Case& c : cases) {
    if (!c.damage.empty()) {
      ASSERT_EQ(0, support::RunInDir(dir.path(), c.damage).status);
    }
    // The record's pages may move between its file and its journal files as
    // it is read: it is compared by its contents.
    const Files before = support::ClassicFilesIn(dir.path());
    const auto state = record::SqlTable(dir.File("A.db"), kState);
    const support::RunResult r = Session(dir, " --resume " + c.args, "8\n");
    EXPECT_EQ(2, r.status) << c.line;
    EXPECT_EQ(0u, r.err.find(c.line)) << r.err;
    EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
    EXPECT_EQ("", r.out) << c.line;
    EXPECT_EQ(before, support::ClassicFilesIn(dir.path())) << c.line;
    EXPECT_EQ(state, record::SqlTable(dir.File("A.db"), kState)) << c.line;
    if (!c.damage.empty()) {
      ASSERT_EQ(0, support::RunInDir(dir.path(), "mv saved A.TOT").status);
    }
  }
  // The name is taken as given and found without regard to case.
  EXPECT_EQ(0, Session(dir, " --resume a", "8\n").status);

  // Options 2 to 5 before a start point to the record of the command line's area.
  const support::RunResult menu = Session(dir, " a", "2\n\n8\n");
  EXPECT_TRUE(Has(menu.out, "\nAREA A HAS A RECORD - START kestonb --resume A\n")) << menu.out;
}

// A record that cannot be written: every option completes as without one,
// the line is shown at each change, the end says the record is behind, and
// resume refuses.
TEST(KestonbResumeTest, ARecordThatCannotBeWrittenLeavesTheOptionsAsTheyAre) {
  support::TempDir plain, blocked;
  Fill(plain);
  Fill(blocked);
  std::filesystem::create_directory(blocked.File("A.db"));  // no file can be made there
  const std::string session = kStart + kSteps[0] + kSteps[1] + "8\n";
  ASSERT_EQ(0, Session(plain, "", session).status);
  const support::RunResult r = Session(blocked, "", session);
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("A.db IS OUT OF DATE\n", r.err);
  // Once after the start, once after the run, once after the addition.
  std::size_t lines = 0;
  for (std::size_t at = r.out.find("\nA.db: "); at != std::string::npos;
       at = r.out.find("\nA.db: ", at + 1)) {
    const std::size_t end = r.out.find('\n', at + 1);
    EXPECT_TRUE(r.out.substr(at, end - at).ends_with(" - THE AREA CANNOT BE RESUMED"))
        << r.out.substr(at, end - at);
    ++lines;
  }
  EXPECT_EQ(3u, lines) << r.out;
  EXPECT_EQ(support::ClassicFilesIn(plain.path()), support::ClassicFilesIn(blocked.path()));
  EXPECT_EQ(2, Session(blocked, " --resume A", "8\n").status);
}

}  // namespace

// A record from others whose pending run is added already: option 4 would
// add the run a second time (the totals twice the run's amounts). Resume
// refuses the record as damaged and nothing changes.
TEST(KestonbResumeTest, APendingRunAddedAlreadyIsRefusedBeforeOption4AddsItTwice) {
  support::TempDir dir;
  Fill(dir);
  ASSERT_EQ(0, Session(dir, "", kStart + kSteps[0] + "4\n8\n").status);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.File("A.db").c_str(), &db));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "UPDATE resume_state SET pending_run = 1", nullptr,
                                      nullptr, nullptr));
    sqlite3_close(db);
  }
  const Files before = support::ClassicFilesIn(dir.path());
  const support::RunResult r = Session(dir, " --resume A", "4\n8\n");
  EXPECT_EQ(2, r.status);
  EXPECT_EQ("A.db: DAMAGED (resume_state.pending_run 1 is added already)\n", r.err);
  EXPECT_EQ("", r.out);
  EXPECT_EQ(before, support::ClassicFilesIn(dir.path()));
}
