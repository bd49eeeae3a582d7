// The locale has no say in any number: kestonb in a decimal-comma locale, on
// the terminal (an 80x25 tmux window) and through the plain stream, and gtprep
// through the plain stream, write the same files as in the C locale.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/without_times.h"

namespace {

using support::WithoutTimes;

using support::RunInDir;
using support::RunResult;
using support::ShellQuote;

// Area A of 50 iterations; model 77 (the prep77 fixture's parameter file)
// with quantiles 1,2,5 and seed 12345, added to the totals; exit. The files
// then hold reals in fixed and exponent form, pictures and dates.
const char* const kAnswers[] = {"1", "A",     "50", "R",     "F", "2", "77",
                                "3", "1,2,5", "",   "12345", "4", "8"};

std::string SessionText() {
  std::string text;
  for (const char* a : kAnswers) text += std::string(a) + "\n";
  return text;
}

using Files = std::map<std::string, std::string>;

// The same file names, and each file the same bytes (named when it differs).
void ExpectSameFiles(const Files& want, const Files& got, const std::string& how) {
  std::string want_names, got_names;
  for (const auto& [name, bytes] : want) want_names += name + " ";
  for (const auto& [name, bytes] : got) got_names += name + " ";
  EXPECT_EQ(want_names, got_names) << how;
  for (const auto& [name, bytes] : want) {
    const auto found = got.find(name);
    // The record holds the times of its changes: its name is compared only.
    const bool record = name.size() > 3 && name.compare(name.size() - 3, 3, ".db") == 0;
    if (found != got.end() && !record) {
      EXPECT_EQ(bytes, found->second) << name << ", " << how;
    }
  }
}

class CommaLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh machine has no de_DE locale: build one for this test.
    const std::string locales = locale_dir_.path();
    const RunResult built = RunInDir(locales, "localedef -i de_DE -f UTF-8 --no-archive " +
                                                  ShellQuote(locales + "/de_DE.UTF-8"));
    const RunResult point = RunInDir(
        locales, "LOCPATH=" + ShellQuote(locales) + " LC_ALL=de_DE.UTF-8 locale -k decimal_point");
    if (point.status != 0 || point.out != "decimal_point=\",\"\n") {
      GTEST_SKIP() << "no decimal-comma locale: localedef -i de_DE -f UTF-8 gave status "
                   << built.status << ": " << built.err << point.err;
    }
    comma_ = "env LOCPATH=" + ShellQuote(locales) + " LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8";
  }

  // A folder with the normal table and model 77.
  static void FillModel(const support::TempDir& dir) {
    dir.CopyIn(support::SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT");
    dir.CopyIn(support::SourcePath("prep/testdata/prep77/77.DEF"), "77.DEF");
    dir.CopyIn(support::SourcePath("prep/testdata/prep77/MOD77.PAR"), "MOD77.PAR");
  }

  // The files kestonb leaves after the session through the plain stream in
  // the environment `env`.
  static Files PlainSession(const std::string& env) {
    support::TempDir dir;
    FillModel(dir);
    dir.Write("session.txt", SessionText());
    const RunResult r = RunInDir(
        dir.path(), env + " " + ShellQuote(support::ProgramPath("kestonb")) + " <session.txt");
    EXPECT_EQ(0, r.status) << r.err;
    return support::FilesIn(dir.path());
  }

  support::TempDir locale_dir_;
  std::string comma_;
};

TEST_F(CommaLocaleTest, KestonbWritesTheSameFilesOnTheTerminalAndThroughThePlainStream) {
  const Files c_locale = PlainSession("env LC_ALL=C");
  ASSERT_EQ(1u, c_locale.count("A.77"));
  ASSERT_EQ(1u, c_locale.count("A.PRT"));
  ExpectSameFiles(c_locale, PlainSession(comma_), "plain stream");

  if (RunInDir(".", "command -v tmux").status != 0) GTEST_SKIP() << "tmux not installed";
  support::TempDir dir;
  FillModel(dir);
  dir.Write("session.txt", SessionText());  // the same folder contents as above
  const std::string tmux = "tmux -L keston-comma-" + std::to_string(getpid()) + " -f /dev/null";
  const std::string command = comma_ + " TERM=screen " +
                              ShellQuote(support::ProgramPath("kestonb")) +
                              "; echo $? >status.txt; sleep 30";
  ASSERT_EQ(
      0, RunInDir(dir.path(), tmux + " -u new-session -d -x 80 -y 25 -s pty " + ShellQuote(command))
             .status);
  auto capture = [&] { return RunInDir(dir.path(), tmux + " capture-pane -p -t pty").out; };
  auto wait_for = [](auto ready) {
    for (int i = 0; i < 300 && !ready(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return ready();
  };
  // After the disclaimer's pause (a key would end it) the answers are typed
  // ahead, one line each.
  EXPECT_TRUE(wait_for([&] {
    return capture().find("ENTER CHOICE BY NUMBER") != std::string::npos;
  })) << capture();
  for (const char* a : kAnswers) {
    RunInDir(dir.path(), tmux + " send-keys -t pty " + ShellQuote(a) + " Enter");
  }
  const bool ended = wait_for([&] { return dir.Exists("status.txt"); });
  const std::string screen = capture();
  RunInDir(dir.path(), tmux + " kill-server 2>/dev/null");
  ASSERT_TRUE(ended) << screen;
  EXPECT_TRUE(wait_for([&] { return dir.Read("status.txt") == "0\n"; })) << screen;
  Files terminal = support::FilesIn(dir.path());
  terminal.erase("status.txt");
  ExpectSameFiles(c_locale, terminal, "terminal");
}

TEST_F(CommaLocaleTest, GtprepWritesTheSameFiles) {
  auto prepare = [](const std::string& env) {
    support::TempDir dir;
    dir.CopyIn(support::SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT");
    dir.CopyIn(support::SourcePath("prep/testdata/prep77/77.DEF"), "77.DEF");
    dir.CopyIn(support::SourcePath("prep/testdata/prep77/GT77.DAT"), "GT77.DAT");
    const RunResult r = RunInDir(
        dir.path(), env + " " + ShellQuote(support::ProgramPath("gtprep")) + " 77 REP77.PRT");
    EXPECT_EQ(0, r.status) << r.out << r.err;
    Files files = support::FilesIn(dir.path());
    files["REP77.PRT"] = WithoutTimes(files["REP77.PRT"]);
    files["screen"] = WithoutTimes(r.out);
    return files;
  };
  const Files c_locale = prepare("env LC_ALL=C");
  ASSERT_EQ(1u, c_locale.count("MOD77.PAR"));
  ExpectSameFiles(c_locale, prepare(comma_), "plain stream");
}

}  // namespace
