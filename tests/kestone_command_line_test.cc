// kestone as started from a shell: its help and version, the one line and
// status 2 of each usage error, of a missing scenario (read before any area), of a
// missing record and of an area that a kestonb holds, with nothing written;
// a signal in the middle of a replay ends it by that signal, nothing written.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "tests/support/live_process.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(KestoneCommandLine, HelpVersionAndRefusals) {
  support::TempDir dir;
  const std::string kestone = support::ShellQuote(support::ProgramPath("kestone"));
  const auto help = support::RunInDir(dir.path(), kestone + " --help");
  EXPECT_EQ(0, help.status);
  EXPECT_EQ(0u, help.out.find("Usage: kestone [-C DIR] [OPTIONS] SCENARIO.toml SHORT...\n"));
  const auto version = support::RunInDir(dir.path(), kestone + " --version");
  EXPECT_EQ(0, version.status);
  EXPECT_EQ("kestone 1.0.0\n", version.out);

  struct Case {
    const char* args;
    const char* line;
  };
  const Case cases[] = {
      {"", "NO AREA GIVEN - SEE kestone --help"},
      {"--deposits", "OPTION --deposits NEEDS A VALUE - SEE kestone --help"},
      {"--speed A", "UNKNOWN OPTION --speed - SEE kestone --help"},
      {"A/B", "INVALID SHORT NAME: A/B - SEE kestone --help"},
      {"A ../x.toml", "INVALID SHORT NAME: ../x.toml - SEE kestone --help"},
      {"prices.toml", "NO AREA GIVEN - SEE kestone --help"},
      {"prices.toml TRACT4", "prices.toml: FILE NOT FOUND"},
      {"--deposits d.csv TRACT4", "TRACT4.db: NO ASSESSMENT RECORD - START THE AREA WITH OPTION 1"},
  };
  for (const Case& c : cases) {
    const auto r = support::RunInDir(dir.path(), kestone + " " + c.args);
    EXPECT_EQ(2, r.status) << c.args;
    EXPECT_EQ(std::string(c.line) + "\n", r.err) << c.args;
    EXPECT_EQ("", r.out) << c.args;
  }
  EXPECT_TRUE(support::FilesIn(dir.path()).empty());
}

TEST(KestoneCommandLine, AnAreaOpenInKestonbIsRefusedNamingIt) {
  support::TempDir dir;
  dir.CopyIn(support::SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT");
  dir.CopyIn(support::SourcePath("examples/KESTON.HLP"), "KESTON.HLP");
  support::LiveProcess holder(dir.path(), {support::ProgramPath("kestonb")});
  holder.Send("1\nA\n10\nR\nF\n");
  ASSERT_TRUE(holder.WaitForOutput("ENTER CHOICE BY NUMBER", 2)) << holder.Output();
  const auto r = support::RunInDir(
      dir.path(), support::ShellQuote(support::ProgramPath("kestone")) + " --deposits d.csv A");
  EXPECT_EQ(2, r.status);
  EXPECT_EQ("AREA A IS OPEN IN ANOTHER KESTONB (PROCESS " + std::to_string(holder.pid()) + ")\n",
            r.err);
  EXPECT_FALSE(dir.Exists("d.csv"));
}

TEST(KestoneCommandLine, ASignalDuringTheReplayEndsItWithNothingWritten) {
  support::TempDir dir;
  for (const char* name : {"TNTABLE.DAT", "KESTON.HLP", "28.DEF"})
    dir.CopyIn(support::SourcePath(std::string("examples/") + name), name);
  dir.CopyIn(std::string(KESTON_BINARY_DIR) + "/examples/MOD28.PAR", "MOD28.PAR");
  std::string plan =
      "[area]\nshort_name = \"BIG\"\niterations = 4999\nrequested_by = \"R\"\n"
      "area_name = \"F\"\nseed = 12345\n";
  for (int run = 0; run < 3; ++run) plan += "\n[[run]]\nmodel = 28\nquantiles = [100, 250, 499]\n";
  dir.Write("big.toml", plan);
  const auto made = support::RunInDir(
      dir.path(), support::ShellQuote(support::ProgramPath("kestonb")) + " --batch big.toml");
  ASSERT_EQ(0, made.status) << made.err;
  const auto before = support::FilesIn(dir.path());

  support::LiveProcess replay(dir.path(),
                              {support::ProgramPath("kestone"), "--deposits", "d.csv", "BIG"},
                              {"OMP_NUM_THREADS=1"});
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (replay.Errors().find("REPLAYING RUN 2") == std::string::npos &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  replay.Signal(SIGTERM);
  const support::Ending end = replay.Wait();
  ASSERT_TRUE(end.ended);
  EXPECT_EQ(SIGTERM, end.signal) << replay.Errors();
  auto after = support::FilesIn(dir.path());
  EXPECT_EQ(0u, after.count("d.csv"));
  for (const auto& [name, bytes] : after) {
    if (support::IsRecordOrLockFile(name)) continue;  // SQLite's own files of a reader
    EXPECT_EQ(1u, before.count(name)) << name;
  }
}

}  // namespace
