// What the user sees: kestonb and gtprep in a real pseudo-terminal (an 80x25
// tmux window in a UTF-8 locale, read back with capture-pane), and gtprep's
// prompts through a pipe.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_count.h"

namespace {

using support::RunInDir;
using support::ShellQuote;

// Code points [col - 1, col - 1 + len) of a UTF-8 line, as UTF-8.
std::string Columns(const std::string& line, int col, int len) {
  std::string out;
  int index = 0;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t n = 1;
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c >= 0xF0) {
      n = 4;
    } else if (c >= 0xE0) {
      n = 3;
    } else if (c >= 0xC0) {
      n = 2;
    }
    if (index >= col - 1 && index < col - 1 + len) out += line.substr(i, n);
    ++index;
    i += n;
  }
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

class TerminalScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (RunInDir(dir_.path(), "command -v tmux").status != 0) GTEST_SKIP() << "tmux not installed";
    tmux_ = "tmux -L keston-screens-" + std::to_string(getpid()) + " -f /dev/null";
    dir_.CopyIn(support::SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT");
  }
  void TearDown() override {
    if (!tmux_.empty()) RunInDir(dir_.path(), tmux_ + " kill-server 2>/dev/null");
  }
  void Start(const std::string& program, const std::string& args = "") {
    const std::string command = "env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=screen " +
                                ShellQuote(support::ProgramPath(program)) + " " + args +
                                "; echo $? >status.txt; sleep 30";
    const auto started = RunInDir(
        dir_.path(), tmux_ + " -u new-session -d -x 80 -y 25 -s pty " + ShellQuote(command));
    ASSERT_EQ(0, started.status) << started.err;
  }
  void Keys(const std::string& keys) {
    RunInDir(dir_.path(), tmux_ + " send-keys -t pty " + ShellQuote(keys) + " Enter");
  }
  std::string Capture() { return RunInDir(dir_.path(), tmux_ + " capture-pane -p -t pty").out; }
  // Polls the pane until it shows `text` (about 15 seconds at most).
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 150; ++i) {
      if (Capture().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  bool WaitForFile(const std::string& name) {
    for (int i = 0; i < 150; ++i) {
      if (!dir_.Read(name).empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // Starts `program` under `env` (the arguments of env(1) that set the
  // terminal), its standard error into err.txt.
  void StartWithEnv(const std::string& env, const std::string& program) {
    const std::string command = "env " + env + " LANG=C.UTF-8 LC_ALL=C.UTF-8 " +
                                ShellQuote(support::ProgramPath(program)) +
                                " 2>err.txt; echo $? >status.txt; sleep 30";
    const auto started = RunInDir(
        dir_.path(), tmux_ + " -u new-session -d -x 80 -y 25 -s pty " + ShellQuote(command));
    ASSERT_EQ(0, started.status) << started.err;
  }

  support::TempDir dir_;
  std::string tmux_;
};

TEST_F(TerminalScreensTest, MenuOnTheTerminalAndExit) {
  Start("kestonb", "area1");
  ASSERT_TRUE(WaitFor("ENTER CHOICE BY NUMBER")) << Capture();
  const std::vector<std::string> rows = Lines(Capture());
  ASSERT_GE(rows.size(), 24u);
  EXPECT_EQ("\u2554", Columns(rows[1], 5, 1));
  EXPECT_EQ("\u2557", Columns(rows[1], 75, 1));
  EXPECT_EQ("\u255A", Columns(rows[23], 5, 1));
  EXPECT_EQ("\u255D", Columns(rows[23], 75, 1));
  EXPECT_EQ("\u2551", Columns(rows[10], 5, 1));
  EXPECT_EQ("\u2550\u2550\u2550", Columns(rows[1], 6, 3));
  EXPECT_EQ("AREA1", Columns(rows[2], 40, 5));
  EXPECT_EQ("  K  E  S  T  O  N", Columns(rows[6], 10, 18));
  EXPECT_EQ("  1  -  START ASSESSMENT FOR A NEW AREA", Columns(rows[9], 10, 39));
  EXPECT_EQ("  8  -  EXIT TO DOS", Columns(rows[16], 10, 19));
  EXPECT_EQ("  ENTER CHOICE BY NUMBER: ", Columns(rows[19], 10, 26));

  // An unknown choice rings and redraws; 8 ends the program.
  Keys("9");
  Keys("8");
  ASSERT_TRUE(WaitForFile("status.txt")) << Capture();
  EXPECT_EQ("0\n", dir_.Read("status.txt"));
}

TEST_F(TerminalScreensTest, TerminalsThatCannotPlaceTheCursorGetLineMode) {
  struct Case {
    const char* env;   // how TERM is set
    const char* name;  // the name the message gives
  };
  for (const Case& c : {Case{"TERM=dumb", "dumb"}, Case{"-u TERM", "unset"},
                        Case{"TERM=nonexistent-term", "nonexistent-term"}}) {
    SCOPED_TRACE(c.env);
    dir_.Write("status.txt", "");
    // A server of its own per case: a new session could otherwise meet the
    // last case's server while it shuts down.
    tmux_ = "tmux -L keston-screens-" + std::to_string(getpid()) + "-" + c.name + " -f /dev/null";
    StartWithEnv(c.env, "kestonb");
    ASSERT_TRUE(WaitFor("ENTER CHOICE BY NUMBER:")) << Capture();
    // The menu comes as plain lines, each at the start of its row.
    std::vector<std::string> rows = Lines(Capture());
    EXPECT_NE(rows.end(), std::find(rows.begin(), rows.end(), "  K  E  S  T  O  N"));
    EXPECT_NE(rows.end(),
              std::find(rows.begin(), rows.end(), "  1  -  START ASSESSMENT FOR A NEW AREA"));
    EXPECT_NE(rows.end(), std::find(rows.begin(), rows.end(), "  8  -  EXIT TO DOS"));

    // The refusal's key wait, then the menu again: the terminal's echo of
    // Enter is the one line end between them.
    Keys("2");
    ASSERT_TRUE(WaitFor("Press any key to continue.")) << Capture();
    Keys("");
    for (int i = 0; i < 150 && support::Count(Capture(), "EXIT TO DOS") < 2; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    rows = Lines(Capture());
    const auto refusal = std::find(rows.begin(), rows.end(), "Press any key to continue.");
    ASSERT_NE(rows.end(), refusal) << Capture();
    ASSERT_NE(rows.end(), refusal + 1) << Capture();
    EXPECT_EQ("  K  E  S  T  O  N", refusal[1]) << Capture();

    Keys("8");
    ASSERT_TRUE(WaitForFile("status.txt")) << Capture();
    EXPECT_EQ("0\n", dir_.Read("status.txt"));
    EXPECT_EQ(std::string("kestonb: terminal '") + c.name +
                  "' cannot place the cursor; using line mode\n",
              dir_.Read("err.txt"));
    RunInDir(dir_.path(), tmux_ + " kill-server 2>/dev/null");
  }
}

TEST_F(TerminalScreensTest, LineModeCommandsReadTheKeyboard) {
  // Option 7 on a terminal in line mode: the command gets the keyboard, as on
  // the full screen (a session file's lines stay kestonb's).
  StartWithEnv("TERM=dumb", "kestonb");
  ASSERT_TRUE(WaitFor("ENTER CHOICE BY NUMBER:")) << Capture();
  Keys("7");
  ASSERT_TRUE(WaitFor("ENTER DOS COMMAND")) << Capture();
  Keys("head -n 1");
  Keys("typed for head");
  ASSERT_TRUE(WaitFor("HIT ANY KEY TO CONTINUE")) << Capture();
  EXPECT_EQ(2, support::Count(Capture(), "typed for head")) << Capture();  // echo and output
  Keys("");
  Keys("");
  Keys("8");
  ASSERT_TRUE(WaitForFile("status.txt")) << Capture();
  EXPECT_EQ("0\n", dir_.Read("status.txt"));
}

TEST_F(TerminalScreensTest, AnswerWrappingAtTheBottomRowGoesOnTheNextRow) {
  Start("kestonb");
  ASSERT_TRUE(WaitFor("ENTER CHOICE BY NUMBER")) << Capture();
  Keys("1");
  ASSERT_TRUE(WaitFor("PLEASE ENTER A SHORT NAME FOR THE AREA: ?")) << Capture();
  // The prompt stands at row 25 and the answer runs past column 80.
  const std::string name(38, 'A');
  Keys(name + "BBBBBBB");
  ASSERT_TRUE(WaitFor("INVALID SHORT NAME")) << Capture();
  const std::vector<std::string> rows = Lines(Capture());
  ASSERT_EQ(25u, rows.size()) << Capture();
  EXPECT_EQ("PLEASE ENTER A SHORT NAME FOR THE AREA: ? " + name, rows[21]);
  EXPECT_EQ("BBBBBBB", rows[22]);
  EXPECT_EQ("INVALID SHORT NAME - USE 1 TO 8 LETTERS, DIGITS, _ OR -", rows[23]);
  EXPECT_EQ("PLEASE ENTER A SHORT NAME FOR THE AREA: ?", rows[24]);
}

TEST_F(TerminalScreensTest, GtprepPromptsOnATerminal) {
  Start("gtprep");
  ASSERT_TRUE(WaitFor("ENTER MODEL NUMBER:")) << Capture();
  Keys("X5");
  ASSERT_TRUE(WaitFor("Redo from start")) << Capture();
  Keys("5");
  ASSERT_TRUE(WaitFor("ENTER FILENAME FOR PRINTED OUTPUT:")) << Capture();
  Keys("R5");
  ASSERT_TRUE(WaitFor("5.DEF")) << Capture();
  const std::vector<std::string> rows = Lines(Capture());
  ASSERT_GE(rows.size(), 7u) << Capture();
  // The terminal's echo of Enter ends each answer's line, once.
  EXPECT_EQ("ENTER MODEL NUMBER: X5", rows[0]);
  EXPECT_EQ("", rows[1]);
  EXPECT_EQ("Redo from start", rows[2]);
  EXPECT_EQ("ENTER MODEL NUMBER: 5", rows[3]);
  EXPECT_EQ("ENTER FILENAME FOR PRINTED OUTPUT: R5", rows[4]);
  EXPECT_EQ(0u, rows[5].find("STARTED AT ")) << rows[5];
  EXPECT_EQ(0u, rows[6].find("5.DEF")) << rows[6];
}

TEST_F(TerminalScreensTest, GtprepPromptsThroughThePlainStream) {
  // No echo: each answer's line is ended by the program.
  const auto r = RunInDir(
      dir_.path(), "printf 'X5\\n5\\nR5\\n' | " + ShellQuote(support::ProgramPath("gtprep")));
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(0u, r.out.find("ENTER MODEL NUMBER: \n"
                           "\n"
                           "Redo from start\n"
                           "ENTER MODEL NUMBER: \n"
                           "ENTER FILENAME FOR PRINTED OUTPUT: \n"
                           "STARTED AT "))
      << r.out;
  EXPECT_NE(std::string::npos, r.out.find("\n5.DEF")) << r.out;

  // Input that ends at a prompt: the line on standard error, status 1.
  const auto ended =
      RunInDir(dir_.path(), "printf '' | " + ShellQuote(support::ProgramPath("gtprep")));
  EXPECT_EQ(1, ended.status);
  EXPECT_EQ("ENTER MODEL NUMBER: ", ended.out);
  EXPECT_EQ("END OF INPUT\n", ended.err);
}

}  // namespace
