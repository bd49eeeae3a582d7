// kestonr and its staged files: a signal while the report is written removes
// what it staged and ends kestonr by the signal; the staged leftovers of a
// killed kestonr go with the next report of the area, every format's.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/model7.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Quote(const std::string& text) { return support::ShellQuote(text); }

// Area A of 10 iterations and one added run of model 7, its record in `dir`.
void MakeArea(const support::TempDir& dir) {
  dir.CopyIn(support::SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT");
  dir.Write("7.DEF", support::kDef7);
  dir.Write("MOD7.PAR", support::Mod7());
  dir.Write("answers", support::kStartAreaA + support::kRunModel7 + "4\n8\n");
  ASSERT_EQ(
      0,
      support::RunInDir(dir.path(), Quote(support::ProgramPath("kestonb")) + " <answers").status);
}

std::string Kestonr() { return Quote(support::ProgramPath("kestonr")); }

TEST(KestonrSignalTest, ASignalWhileStagingRemovesTheStagedFiles) {
  support::TempDir dir;
  MakeArea(dir);
  if (support::RunInDir(dir.path(), "strace -o /dev/null true").status != 0) {
    GTEST_SKIP() << "strace cannot trace here";
  }
  // The signal comes with the first fsync: every file of the set is staged,
  // none renamed yet.
  for (const char* signal : {"TERM", "INT", "HUP"}) {
    std::filesystem::remove_all(dir.File("out"));
    std::filesystem::create_directory(dir.File("out"));
    const support::RunResult r = support::RunInDir(
        dir.path(), std::string("strace -f -o /dev/null -e trace=fsync -e inject=fsync:signal=") +
                        signal + ":when=1 " + Kestonr() + " --output out A");
    const int number = std::string(signal) == "TERM" ? 15 : std::string(signal) == "INT" ? 2 : 1;
    EXPECT_EQ(128 + number, r.status) << signal << ": " << r.err;
    EXPECT_TRUE(support::FilesIn(dir.File("out")).empty()) << signal;
  }
}

TEST(KestonrSignalTest, TheNextReportRemovesTheLeftoversOfEveryFormat) {
  support::TempDir dir;
  MakeArea(dir);
  // Temporaries as a killed kestonr leaves them (no writer holds their lock)
  // in the area's report folder, of formats this report does not write as
  // well as of the one it does; a file of another name stays.
  std::filesystem::create_directory(dir.path() + "/A-report");
  for (const char* name :
       {".A-summary.json.a1B2c3", ".A-summary.csv.Zz9yY8", ".A-report.html.q0w9e8",
        ".A-run1-c2.svg.AbCdEf", ".A-summary.json.toolong1", "A-notes.txt"}) {
    dir.Write(std::string("A-report/") + name, "left over");
  }
  const support::RunResult r = support::RunInDir(dir.path(), Kestonr() + " --format json A");
  ASSERT_EQ(0, r.status) << r.err;
  for (const char* name : {".A-summary.json.a1B2c3", ".A-summary.csv.Zz9yY8",
                           ".A-report.html.q0w9e8", ".A-run1-c2.svg.AbCdEf"}) {
    EXPECT_FALSE(dir.Exists(std::string("A-report/") + name)) << name;
  }
  EXPECT_TRUE(dir.Exists("A-report/.A-summary.json.toolong1"));
  EXPECT_TRUE(dir.Exists("A-report/A-notes.txt"));
  EXPECT_TRUE(dir.Exists("A-report/A-summary.json"));
}

}  // namespace
