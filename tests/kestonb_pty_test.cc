// kestonb in a real pseudo-terminal: tmux gives it an 80x25 window in a UTF-8
// locale, and capture-pane shows what the terminal shows.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using support::RunInDir;
using support::ShellQuote;

// Code points [col - 1, col - 1 + len) of a UTF-8 line, as UTF-8.
std::string Columns(const std::string& line, int col, int len) {
  std::string out;
  int index = 0;
  for (std::size_t i = 0; i < line.size();) {
    // The lead byte alone gives the length of the code point, and the jump by n steps over its
    // continuation bytes, so they are never taken for lead bytes.
    std::size_t n = 1;
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c >= 0xF0) {
      n = 4;
    } else if (c >= 0xE0) {
      n = 3;
    } else if (c >= 0xC0) {
      n = 2;
    }
    // index counts code points, not bytes: a box character of three bytes advances it by one. With
    // col 5 and len 1 only index 4 is copied. A line that ends early gives a shorter or empty
    // string.
    if (index >= col - 1 && index < col - 1 + len) out += line.substr(i, n);
    ++index;
    i += n;
  }
  return out;
}

// Blank lines are kept, so an index into the result matches the screen row. A final newline adds
// no empty line, and a last line without one is still returned.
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

class KestonbPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (RunInDir(dir_.path(), "command -v tmux").status != 0) GTEST_SKIP() << "tmux not installed";
    // The process id in the socket name gives each test process a tmux server of its own, and -f
    // /dev/null keeps the user's settings out of it.
    socket_ = "keston-pty-" + std::to_string(getpid());
    tmux_ = "tmux -L " + socket_ + " -f /dev/null";
    dir_.CopyIn(support::SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT");
  }
  void TearDown() override {
    // tmux_ is still empty when SetUp skipped, and then there is no server to end. Otherwise this
    // also ends a session still in its sleep.
    if (!tmux_.empty()) RunInDir(dir_.path(), tmux_ + " kill-server 2>/dev/null");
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
  // Waits for content rather than existence, because the shell creates the file for the
  // redirection before echo writes to it.
  bool WaitForFile(const std::string& name) {
    for (int i = 0; i < 150; ++i) {
      if (!dir_.Read(name).empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  support::TempDir dir_;
  std::string socket_, tmux_;
};

TEST_F(KestonbPtyTest, MenuOnTheTerminalAndExit) {
  // The semicolons let the status be written whatever it is, and the sleep keeps the pane open for
  // a capture after kestonb has ended.
  const std::string program = "env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=screen " +
                              ShellQuote(support::ProgramPath("kestonb")) +
                              " area1; echo $? >status.txt; sleep 30";
  // The whole command line is quoted as one argument, so that its semicolons and $? reach the
  // shell in the pane, not the one that starts tmux.
  const auto started =
      RunInDir(dir_.path(), tmux_ + " -u new-session -d -x 80 -y 25 -s pty " + ShellQuote(program));
  ASSERT_EQ(0, started.status) << started.err;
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
  RunInDir(dir_.path(), tmux_ + " send-keys -t pty 9 Enter");
  RunInDir(dir_.path(), tmux_ + " send-keys -t pty 8 Enter");
  ASSERT_TRUE(WaitForFile("status.txt")) << Capture();
  EXPECT_EQ("0\n", dir_.Read("status.txt"));
}

}  // namespace
