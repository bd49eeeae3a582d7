// Letters beyond ASCII typed on the terminal (tmux, in C.UTF-8 and in a
// de_DE.UTF-8 locale built for the test) are echoed, placed by their display
// width and kept byte for byte: the typed session leaves the same files as
// the same answers in a plan.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/model7.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using support::RunInDir;
using support::RunResult;
using support::ShellQuote;
using Files = std::map<std::string, std::string>;

const std::string kUe = "\xC3\xBC";       // u with diaeresis, U+00FC, one column
const std::string kSun = "\xE6\x97\xA5";  // the CJK ideograph U+65E5, two columns

std::string Repeat(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// The area's texts as the record holds them, in hex, by the sqlite3 shell.
std::string RecordTexts(const support::TempDir& dir) {
  return RunInDir(dir.path(),
                  "sqlite3 -readonly A.db 'SELECT hex(requester), hex(area_name) FROM area'")
      .out;
}

void Fill(const support::TempDir& dir) {
  dir.CopyIn(support::SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT");
  dir.Write("7.DEF", support::kDef7);
  dir.Write("MOD7.PAR", support::Mod7());
}

class Utf8AnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (RunInDir(".", "command -v tmux && command -v sqlite3").status != 0) {
      GTEST_SKIP() << "tmux or sqlite3 not installed";
    }
    const std::string locales = locale_dir_.path();
    RunInDir(locales,
             "localedef -i de_DE -f UTF-8 --no-archive " + ShellQuote(locales + "/de_DE.UTF-8"));
    german_ = "env LOCPATH=" + ShellQuote(locales) + " LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8";
    const RunResult codeset = RunInDir(locales, german_ + " locale charmap");
    if (codeset.out != "UTF-8\n") GTEST_SKIP() << "no de_DE.UTF-8 locale: " << codeset.err;
  }

  support::TempDir locale_dir_;
  std::string german_;
};

TEST_F(Utf8AnswersTest, TypedLettersAreKeptAsAPlanKeepsThem) {
  // The requester typed with a slip taken back by Backspace (the whole "ü"
  // goes); the area name 130 "ü" long, of which 127 fit in 255 bytes.
  const std::string requester = "J" + kUe + "rgen " + kSun;
  const std::string area_name = Repeat(kUe, 127);
  // Hex worked by hand: J 4A, u-umlaut C3 BC, r 72, g 67, e 65, n 6E,
  // blank 20, U+65E5 E6 97 A5.
  const std::string expected_texts = "4AC3BC7267656E20E697A5|" + Repeat("C3BC", 127) + "\n";

  support::TempDir planned;
  Fill(planned);
  planned.Write("plan.toml", "[area]\nshort_name = \"A\"\niterations = 10\nrequested_by = \"" +
                                 requester + "\"\narea_name = \"" + area_name +
                                 "\"\nseed = 12345\n\n[[run]]\nmodel = 7\nquantiles = [1, 2, 3]\n");
  const RunResult batch =
      RunInDir(planned.path(), ShellQuote(support::ProgramPath("kestonb")) + " --batch plan.toml");
  ASSERT_EQ(0, batch.status) << batch.err;
  ASSERT_EQ(expected_texts, RecordTexts(planned));

  struct Locale {
    const char* name;
    std::string env;
  };
  const Locale locales[] = {{"C.UTF-8", "env LANG=C.UTF-8 LC_ALL=C.UTF-8"},
                            {"de_DE.UTF-8", german_}};
  for (const Locale& locale : locales) {
    support::TempDir typed;
    Fill(typed);
    const std::string tmux = "tmux -L keston-utf8-" + std::to_string(getpid()) + " -f /dev/null";
    const std::string command = locale.env + " TERM=screen " +
                                ShellQuote(support::ProgramPath("kestonb")) +
                                "; echo $? >status.txt; sleep 30";
    ASSERT_EQ(0, RunInDir(typed.path(),
                          tmux + " -u new-session -d -x 80 -y 25 -s pty " + ShellQuote(command))
                     .status);
    auto capture = [&] { return RunInDir(typed.path(), tmux + " capture-pane -p -t pty").out; };
    auto wait_for = [](auto ready) {
      for (int i = 0; i < 300 && !ready(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      return ready();
    };
    auto keys = [&](const std::string& literal, const char* key) {
      if (!literal.empty()) {
        RunInDir(typed.path(), tmux + " send-keys -t pty -l " + ShellQuote(literal));
      }
      if (key != nullptr) RunInDir(typed.path(), tmux + " send-keys -t pty " + key);
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    };
    auto cursor_x = [&] {
      return RunInDir(typed.path(), tmux + " display -p -t pty '#{cursor_x}'").out;
    };
    EXPECT_TRUE(wait_for([&] {
      return capture().find("ENTER CHOICE BY NUMBER") != std::string::npos;
    })) << capture();
    for (const char* answer : {"1", "A", "10"}) keys(answer, "Enter");
    keys("J" + kUe + kUe, "BSpace");
    keys("rgen " + kSun, nullptr);
    // The prompt's 14 columns, seven characters of one column and one of two:
    // the cursor is at column 23 (from 0).
    EXPECT_TRUE(wait_for([&] {
      return capture().find("REQUESTED BY: " + requester + "\n") != std::string::npos;
    })) << locale.name
        << "\n"
        << capture();
    EXPECT_EQ("23\n", cursor_x()) << locale.name;
    keys("", "Enter");
    keys(Repeat(kUe, 130), "Enter");
    for (const char* answer : {"2", "7", "3", "1,2,3", "", "12345", "4", "8"}) {
      keys(answer, "Enter");
    }
    const bool ended = wait_for([&] { return typed.Exists("status.txt"); });
    const std::string screen = capture();
    RunInDir(typed.path(), tmux + " kill-server 2>/dev/null");
    ASSERT_TRUE(ended) << locale.name << "\n" << screen;
    EXPECT_TRUE(wait_for([&] { return typed.Read("status.txt") == "0\n"; })) << screen;

    EXPECT_EQ(expected_texts, RecordTexts(typed)) << locale.name;
    for (const char* name : {"A", "A.TOT", "A.PRT", "A.7"}) {
      ASSERT_TRUE(planned.Exists(name)) << name;
      EXPECT_EQ(planned.Read(name), typed.Read(name)) << name << ", " << locale.name;
    }
    EXPECT_NE(std::string::npos, typed.Read("A").find(requester)) << locale.name;
  }
}

}  // namespace
