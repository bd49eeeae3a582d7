// Signals sent to the real kestonb and gtprep at their prompts, while a child
// runs, during a model run or an addition, and on the terminal (tmux): each
// ends the program by the same signal (or, for a SIGINT that a child took,
// lets it go on), with the scratch files of its areas removed, no temporary
// file left and every other file old or new, never torn.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/live_process.h"
#include "tests/support/model7.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_count.h"

namespace {

using support::kDef7;
using support::Mod7;
const std::string& kStart = support::kStartAreaA;
const std::string& kRun = support::kRunModel7;

using support::Ending;
using support::LiveProcess;
using Files = std::map<std::string, std::string>;

constexpr const char* kMenu = "  ENTER CHOICE BY NUMBER: ";
// A child that writes its process id and then waits for good.
constexpr const char* kChild = "echo $$ >child.pid; exec sleep 1000";

const char* Name(int sig) {
  return sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : sig == SIGHUP ? "SIGHUP" : "?";
}

// The folder's files; temporary files (a leading ".") are listed apart.
Files Regular(const support::TempDir& dir, std::vector<std::string>* temporary = nullptr) {
  Files files = support::ClassicFilesIn(dir.path());
  for (auto it = files.begin(); it != files.end();) {
    if (it->first[0] == '.') {
      if (temporary != nullptr) temporary->push_back(it->first);
      it = files.erase(it);
    } else {
      ++it;
    }
  }
  return files;
}

bool WaitForFile(const support::TempDir& dir, const std::string& name) {
  for (int i = 0; i < 2000; ++i) {
    if (!dir.Read(name).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class SignalTest : public ::testing::Test {
 protected:
  void Fill(const support::TempDir& dir) {
    dir.CopyIn(support::SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT");
    dir.CopyIn(support::SourcePath("examples/KESTON.HLP"), "KESTON.HLP");
    dir.Write("7.DEF", kDef7);
    dir.Write("MOD7.PAR", Mod7());
  }
};

// The moments of a session at which a signal comes, each with SIGINT,
// SIGTERM and SIGHUP.
TEST_F(SignalTest, KestonbAtItsPromptsAndWhileAChildRuns) {
  struct Moment {
    const char* what;
    std::string session;   // sent before the signal
    std::string wait_for;  // the output that shows the moment has come...
    int count;             // ... this many times, or the child's pid file
    const char* printer;
    const char* goes_on;  // after a SIGINT: the line that shows it went on
    const char* errors;   // standard error at the end
  };
  const Moment moments[] = {
      // A completed run not added is named on the way out.
      {"the menu after a run", kStart + kRun, kMenu, 3, "", nullptr,
       "MODEL 7 WAS NOT ADDED TO THE TOTALS - IT IS KEPT IN A.db\n"},
      {"a second start's requester prompt, the first area's run added",
       kStart + kRun + "4\n1\nA\n10\n", "REQUESTED BY: ", 2, "", nullptr, ""},
      {"the printer command", kStart + "6\n\n", "", 0, kChild, "PRINTER COMMAND FAILED\n", ""},
      {"an option-7 command", kStart + "7\n" + std::string(kChild) + "\n", "", 0, "",
       "HIT ANY KEY TO CONTINUE\n", ""},
  };
  for (const Moment& m : moments) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
      const std::string what = std::string(m.what) + ", " + Name(sig);
      support::TempDir dir;
      Fill(dir);
      LiveProcess kestonb(dir.path(), {support::ProgramPath("kestonb")},
                          {std::string("KESTON_PRINTER=") + m.printer});
      kestonb.Send(m.session);
      if (m.count > 0) {
        ASSERT_TRUE(kestonb.WaitForOutput(m.wait_for, m.count)) << what << kestonb.Output();
      } else {
        ASSERT_TRUE(WaitForFile(dir, "child.pid")) << what << kestonb.Output();
      }
      const pid_t child = m.count > 0 ? 0 : std::stoi(dir.Read("child.pid"));
      Files expected = Regular(dir);
      expected.erase("A.SCR");  // the area's scratch file goes at the end
      kestonb.Signal(sig);

      if (sig == SIGINT && m.goes_on != nullptr) {
        // The child took the signal; the program goes on as after a failed
        // command, and ends normally.
        ASSERT_TRUE(kestonb.WaitForOutput(m.goes_on)) << what << kestonb.Output();
        EXPECT_FALSE(support::ProcessAlive(child)) << what;
        kestonb.Send("\n\n\n8\n");
        const Ending end = kestonb.Wait();
        EXPECT_TRUE(end.ended) << what;
        EXPECT_EQ(0, end.status) << what << kestonb.Errors();
      } else {
        const Ending end = kestonb.Wait();
        ASSERT_TRUE(end.ended) << what << kestonb.Output();
        EXPECT_EQ(sig, end.signal) << what << " status " << end.status;
        if (child > 0) {
          EXPECT_FALSE(support::ProcessAlive(child)) << what;
        }
      }
      std::vector<std::string> temporary;
      EXPECT_EQ(expected, Regular(dir, &temporary)) << what;
      EXPECT_TRUE(temporary.empty()) << what << ": " << temporary.front();
      EXPECT_EQ(m.errors, kestonb.Errors()) << what;
    }
  }
}

// A child that ignores SIGTERM is given three seconds, then the program ends.
TEST_F(SignalTest, AChildThatIgnoresTheSignalDoesNotHoldTheProgram) {
  support::TempDir dir;
  Fill(dir);
  LiveProcess kestonb(dir.path(), {support::ProgramPath("kestonb")});
  kestonb.Send(kStart + "7\ntrap '' TERM; echo $$ >child.pid; while :; do sleep 0.1; done\n");
  ASSERT_TRUE(WaitForFile(dir, "child.pid")) << kestonb.Output();
  const pid_t child = std::stoi(dir.Read("child.pid"));
  const auto sent = std::chrono::steady_clock::now();
  kestonb.Signal(SIGTERM);
  const Ending end = kestonb.Wait(std::chrono::seconds(10));
  const auto took = std::chrono::steady_clock::now() - sent;
  ::kill(child, SIGKILL);  // the test's own leftover
  ASSERT_TRUE(end.ended);
  EXPECT_EQ(SIGTERM, end.signal);
  EXPECT_GE(took, std::chrono::milliseconds(2900));
}

// A command whose shell waits for a child of its own: the signal reaches
// both (their process group), so the program goes on after SIGINT and ends
// after SIGTERM at once; a child that ignores SIGTERM, and its own child, are
// killed when the grace is over.
TEST_F(SignalTest, TheSignalReachesTheCommandsWholeProcessGroup) {
  const std::string family =
      "echo $$ >child.pid; sh -c 'echo $$ >grandchild.pid; exec sleep 1000'; true";
  struct Case {
    const char* what;
    std::string session;
    const char* printer;
    const char* goes_on;
    const char* ignore;  // before the command: what it ignores
    int sig;
  };
  const Case cases[] = {
      {"printer, SIGINT", kStart + "6\n\n", "", "PRINTER COMMAND FAILED\n", "", SIGINT},
      {"printer, SIGTERM", kStart + "6\n\n", "", nullptr, "", SIGTERM},
      {"option 7, SIGINT", kStart + "7\n", nullptr, "HIT ANY KEY TO CONTINUE\n", "", SIGINT},
      {"option 7, SIGTERM", kStart + "7\n", nullptr, nullptr, "", SIGTERM},
      {"option 7, SIGTERM ignored", kStart + "7\n", nullptr, nullptr, "trap '' TERM; ", SIGTERM},
  };
  for (const Case& c : cases) {
    support::TempDir dir;
    Fill(dir);
    const std::string command = c.ignore + family;
    LiveProcess kestonb(dir.path(), {support::ProgramPath("kestonb")},
                        {"KESTON_PRINTER=" + (c.printer != nullptr ? command : "")});
    kestonb.Send(c.session + (c.printer == nullptr ? command + "\n" : ""));
    ASSERT_TRUE(WaitForFile(dir, "grandchild.pid")) << c.what << kestonb.Output();
    const pid_t child = std::stoi(dir.Read("child.pid"));
    const pid_t grandchild = std::stoi(dir.Read("grandchild.pid"));
    const auto sent = std::chrono::steady_clock::now();
    kestonb.Signal(c.sig);
    if (c.goes_on != nullptr) {
      EXPECT_TRUE(kestonb.WaitForOutput(c.goes_on, 1, std::chrono::seconds(10)))
          << c.what << kestonb.Output();
    } else {
      const Ending end = kestonb.Wait(std::chrono::seconds(10));
      EXPECT_TRUE(end.ended) << c.what;
      EXPECT_EQ(SIGTERM, end.signal) << c.what;
      const auto took = std::chrono::steady_clock::now() - sent;
      if (*c.ignore != '\0') {
        EXPECT_GE(took, std::chrono::milliseconds(2900)) << c.what;
      } else {
        EXPECT_LT(took, std::chrono::milliseconds(2900)) << c.what;
      }
    }
    // A process that was sent its signal still runs until it is scheduled to
    // take it: on a busy machine that is a moment after kestonb has gone.
    const auto gone = [](pid_t pid) {
      for (int i = 0; i < 300 && support::ProcessAlive(pid); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return !support::ProcessAlive(pid);
    };
    const bool child_alive = !gone(child);
    const bool grandchild_alive = !gone(grandchild);
    ::kill(grandchild, SIGKILL);  // leftovers of a failed case
    ::kill(child, SIGKILL);
    EXPECT_FALSE(child_alive) << c.what;
    EXPECT_FALSE(grandchild_alive) << c.what;
    if (c.goes_on != nullptr) {
      kestonb.Send("\n\n\n8\n");
      const Ending end = kestonb.Wait();
      EXPECT_TRUE(end.ended && end.status == 0) << c.what << kestonb.Errors();
    }
  }
}

// A command that stops is not waited for for good: continued after a stop,
// ended (a failed command) after a stop for the terminal it cannot have.
TEST_F(SignalTest, AStoppedCommandIsContinuedOrEnded) {
  struct Case {
    const char* stop;
    bool continued;
  };
  const Case cases[] = {{"STOP", true}, {"TSTP", true}, {"TTIN", false}, {"TTOU", false}};
  for (const Case& c : cases) {
    support::TempDir dir;
    Fill(dir);
    LiveProcess kestonb(dir.path(), {support::ProgramPath("kestonb")});
    kestonb.Send(kStart + "7\nkill -" + c.stop + " $$; echo on >continued.txt\n");
    EXPECT_TRUE(kestonb.WaitForOutput("HIT ANY KEY TO CONTINUE\n", 1, std::chrono::seconds(10)))
        << c.stop << kestonb.Output();
    EXPECT_EQ(c.continued, dir.Exists("continued.txt")) << c.stop;
    kestonb.Send("\n\n8\n");
    const Ending end = kestonb.Wait();
    EXPECT_TRUE(end.ended && end.status == 0) << c.stop << kestonb.Errors();
  }
}

// Every area started in the program run loses its scratch file when the
// program ends: by option 8, at the end of input, by a signal.
TEST_F(SignalTest, EveryAreasScratchFileGoesAtTheEnd) {
  const std::string two_areas =
      kStart + kRun + "1\nB\n10\nR\nF\n" + kRun + "1\nC\n10\nR\nF\n";  // C: no run
  for (const char* ending : {"8", "end of input", "SIGTERM"}) {
    support::TempDir dir;
    Fill(dir);
    dir.Write("C.SCR", "an earlier program run's");
    dir.Write("D.SCR", "another area's");
    LiveProcess kestonb(dir.path(), {support::ProgramPath("kestonb")});
    kestonb.Send(two_areas);
    ASSERT_TRUE(kestonb.WaitForOutput(kMenu, 6)) << ending << kestonb.Output();
    ASSERT_TRUE(dir.Exists("A.SCR") && dir.Exists("B.SCR")) << ending;
    const std::string e = ending;
    if (e == "8") kestonb.Send("8\n");
    if (e == "end of input") kestonb.CloseInput();
    if (e == "SIGTERM") kestonb.Signal(SIGTERM);
    const Ending end = kestonb.Wait();
    ASSERT_TRUE(end.ended) << ending;
    EXPECT_EQ(e == "8" ? 0 : e == "end of input" ? 1 : -1, end.status) << ending;
    EXPECT_FALSE(dir.Exists("A.SCR")) << ending;
    EXPECT_FALSE(dir.Exists("B.SCR")) << ending;
    EXPECT_FALSE(dir.Exists("C.SCR")) << ending;  // C was started in this run
    EXPECT_EQ("another area's", dir.Read("D.SCR")) << ending;
    for (const char* name : {"A", "A.TOT", "A.7", "B", "B.TOT", "B.7", "C", "C.TOT"}) {
      EXPECT_TRUE(dir.Exists(name)) << ending << " " << name;
    }
  }
}

// A full-size run: a signal while it simulates or while it adds to the
// totals ends the program with every file old or new. The same inputs run
// undisturbed give the new files.
TEST_F(SignalTest, KestonbDuringAModelRunAndAnAddition) {
  const std::string run = "2\n7\n3\n100,250,499\n\n12345\n";
  const std::string start = "1\nA\n\nR\nF\n";  // 4999 iterations
  support::TempDir clean;
  Fill(clean);
  {
    LiveProcess kestonb(clean.path(), {support::ProgramPath("kestonb")}, {"OMP_NUM_THREADS=1"});
    kestonb.Send(start + run + "4\n8\n");
    const Ending end = kestonb.Wait(std::chrono::seconds(120));
    ASSERT_TRUE(end.ended && end.status == 0) << kestonb.Errors();
  }
  const Files done = Regular(clean);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    for (const char* moment : {"the run", "the addition"}) {
      const std::string what = std::string(moment) + ", " + Name(sig);
      support::TempDir dir;
      Fill(dir);
      LiveProcess kestonb(dir.path(), {support::ProgramPath("kestonb")}, {"OMP_NUM_THREADS=1"});
      const bool addition = std::string(moment) == "the addition";
      kestonb.Send(start + (addition ? run : ""));
      ASSERT_TRUE(kestonb.WaitForOutput(kMenu, addition ? 3 : 2, std::chrono::seconds(120)))
          << what;
      const Files before = Regular(dir);
      kestonb.Send(addition ? "4\n" : run);
      std::this_thread::sleep_for(std::chrono::milliseconds(addition ? 30 : 300));
      kestonb.Signal(sig);
      const Ending end = kestonb.Wait(std::chrono::seconds(120));
      ASSERT_TRUE(end.ended) << what;
      EXPECT_EQ(sig, end.signal) << what;
      std::vector<std::string> temporary;
      const Files after = Regular(dir, &temporary);
      EXPECT_TRUE(temporary.empty()) << what << ": " << temporary.front();
      EXPECT_EQ(0u, after.count("A.SCR")) << what;
      for (const char* name : {"A", "A.TOT", "A.7", "A.PRT"}) {
        const bool old = before.count(name) == after.count(name) &&
                         (!after.count(name) || before.at(name) == after.at(name));
        // A printout of the new run, or the totals file and printout after
        // the addition, may be in place: then whole.
        const bool fresh = after.count(name) && done.count(name) && after.at(name) == done.at(name);
        EXPECT_TRUE(old || fresh) << what << ": " << name << " torn";
      }
    }
  }
}

// gtprep at its prompt and while it prepares a model: ended by the signal,
// the old files or the new ones, nothing left behind.
TEST_F(SignalTest, Gtprep) {
  support::TempDir clean;
  for (const char* name : {"28.DEF", "vms_felsic.csv", "TNTABLE.DAT"}) {
    clean.CopyIn(support::SourcePath(std::string("examples/") + name), name);
  }
  ASSERT_EQ(0, support::RunInDir(clean.path(), support::ShellQuote(support::ProgramPath("gtprep")) +
                                                   " 28 REP28.PRT")
                   .status);
  const std::string new_parameters = clean.Read("MOD28.PAR");
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    for (int delay_ms : {-1, 0, 20, 60}) {  // -1: at the prompt
      const std::string what = std::string(Name(sig)) + " after " + std::to_string(delay_ms);
      support::TempDir dir;
      for (const char* name : {"28.DEF", "vms_felsic.csv", "TNTABLE.DAT"}) {
        dir.CopyIn(clean.File(name), name);
      }
      dir.Write("MOD28.PAR", "old parameters\r\n");
      dir.Write("REP28.PRT", "old report\r\n");
      std::vector<std::string> argv = {support::ProgramPath("gtprep")};
      if (delay_ms >= 0) argv.insert(argv.end(), {"28", "REP28.PRT"});
      LiveProcess gtprep(dir.path(), argv, {"OMP_NUM_THREADS=1"});
      if (delay_ms < 0) {
        ASSERT_TRUE(gtprep.WaitForOutput("ENTER MODEL NUMBER: ")) << what;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
      }
      gtprep.Signal(sig);
      const Ending end = gtprep.Wait();
      ASSERT_TRUE(end.ended) << what;
      std::vector<std::string> temporary;
      Files after = Regular(dir, &temporary);
      EXPECT_TRUE(temporary.empty()) << what << ": " << temporary.front();
      const bool old =
          after["MOD28.PAR"] == "old parameters\r\n" && after["REP28.PRT"] == "old report\r\n";
      const bool fresh = after["MOD28.PAR"] == new_parameters &&
                         after["REP28.PRT"].find("ELAPSED TIME") != std::string::npos;
      EXPECT_TRUE(old || fresh) << what;
      // Ended by the signal, unless it came after the last file was written
      // and the program had ended.
      if (old || end.status != 0) {
        EXPECT_EQ(sig, end.signal) << what << " status " << end.status;
      }
    }
  }
}

// On the terminal: Ctrl-C at the menu ends the program and gives the
// terminal back; Ctrl-C while an option-7 command runs reaches the command
// only, and the program goes on.
class TerminalSignalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (support::RunInDir(dir_.path(), "command -v tmux").status != 0) {
      GTEST_SKIP() << "tmux not installed";
    }
    tmux_ = "tmux -L keston-signals-" + std::to_string(getpid()) + " -f /dev/null";
    dir_.CopyIn(support::SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT");
    dir_.Write("7.DEF", kDef7);
    dir_.Write("MOD7.PAR", Mod7());
    // Ctrl-C goes to the whole foreground group, the pane's shell too: it
    // ignores SIGINT so as to write down how kestonb ended; kestonb starts
    // with the default action.
    const std::string command =
        "trap '' INT; (trap - INT; exec env LANG=C.UTF-8 LC_ALL=C.UTF-8 "
        "TERM=screen " +
        support::ShellQuote(support::ProgramPath("kestonb")) + "); echo $? >status.txt; sleep 30";
    ASSERT_EQ(0, support::RunInDir(dir_.path(), tmux_ + " -u new-session -d -x 80 -y 25 -s pty " +
                                                    support::ShellQuote(command))
                     .status);
  }
  void TearDown() override {
    if (!tmux_.empty()) support::RunInDir(dir_.path(), tmux_ + " kill-server 2>/dev/null");
  }
  void Keys(const std::string& keys) {
    support::RunInDir(dir_.path(), tmux_ + " send-keys -t pty " + keys);
  }
  std::string Capture() {
    return support::RunInDir(dir_.path(), tmux_ + " capture-pane -p -t pty").out;
  }
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 150; ++i) {
      if (Capture().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  bool WaitForFile(const std::string& name) { return ::WaitForFile(dir_, name); }
  // Starts area A and runs model 7, back at the menu.
  void StartAndRun() {
    ASSERT_TRUE(WaitFor("ENTER CHOICE BY NUMBER")) << Capture();
    for (const char* answer : {"1", "A", "10", "R", "F", "2", "7", "3", "1,2,3", "", "12345"}) {
      Keys(support::ShellQuote(answer) + " Enter");
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    ASSERT_TRUE(WaitForFile("A.7")) << Capture();
    ASSERT_TRUE(WaitFor("ENTER CHOICE BY NUMBER")) << Capture();
  }

  support::TempDir dir_;
  std::string tmux_;
};

TEST_F(TerminalSignalTest, CtrlCAtTheMenuEndsTheProgramAndRestoresTheTerminal) {
  StartAndRun();
  ASSERT_TRUE(dir_.Exists("A.SCR"));
  Keys("C-c");
  ASSERT_TRUE(WaitForFile("status.txt")) << Capture();
  EXPECT_EQ("130\n", dir_.Read("status.txt"));  // 128 + SIGINT, as the shell says
  EXPECT_FALSE(dir_.Exists("A.SCR"));
  EXPECT_TRUE(dir_.Exists("A.TOT") && dir_.Exists("A.7"));
  // The program's screen is gone: the terminal is back as it was.
  EXPECT_EQ(std::string::npos, Capture().find("ENTER CHOICE BY NUMBER")) << Capture();
}

TEST_F(TerminalSignalTest, CtrlCReachesTheCommandAndTheProgramGoesOn) {
  StartAndRun();
  Keys("7 Enter");
  ASSERT_TRUE(WaitFor("ENTER DOS COMMAND")) << Capture();
  Keys(support::ShellQuote(kChild) + " Enter");
  ASSERT_TRUE(WaitForFile("child.pid")) << Capture();
  const pid_t child = std::stoi(dir_.Read("child.pid"));
  Keys("C-c");
  ASSERT_TRUE(WaitFor("HIT ANY KEY TO CONTINUE")) << Capture();
  EXPECT_FALSE(support::ProcessAlive(child));
  EXPECT_TRUE(dir_.Exists("A.SCR"));  // still running
  Keys("x");
  ASSERT_TRUE(WaitFor("ENTER DOS COMMAND")) << Capture();
  Keys("Enter");
  ASSERT_TRUE(WaitFor("ENTER CHOICE BY NUMBER")) << Capture();
  Keys("8 Enter");
  ASSERT_TRUE(WaitForFile("status.txt")) << Capture();
  EXPECT_EQ("0\n", dir_.Read("status.txt"));
  EXPECT_FALSE(dir_.Exists("A.SCR"));
}

// The command runs in a process group of its own that holds the terminal
// while it runs; Ctrl-C reaches the command's own child too, and the program
// has the terminal again after.
TEST_F(TerminalSignalTest, TheCommandsGroupHoldsTheTerminalWhileItRuns) {
  StartAndRun();
  Keys("7 Enter");
  ASSERT_TRUE(WaitFor("ENTER DOS COMMAND")) << Capture();
  const std::string command =
      "echo $$ $(ps -o pgid= -o tpgid= -p $$) >groups.txt; "
      "sh -c 'echo $$ >grandchild.pid; exec sleep 1000'; true";
  Keys(support::ShellQuote(command) + " Enter");
  ASSERT_TRUE(WaitForFile("grandchild.pid")) << Capture();
  const pid_t grandchild = std::stoi(dir_.Read("grandchild.pid"));
  std::istringstream groups(dir_.Read("groups.txt"));
  pid_t shell = 0, group = 0, foreground = 0;
  groups >> shell >> group >> foreground;
  EXPECT_EQ(shell, group) << dir_.Read("groups.txt");
  EXPECT_EQ(shell, foreground) << dir_.Read("groups.txt");
  Keys("C-c");
  ASSERT_TRUE(WaitFor("HIT ANY KEY TO CONTINUE")) << Capture();
  const bool alive = support::ProcessAlive(grandchild);
  ::kill(grandchild, SIGKILL);
  EXPECT_FALSE(alive);
  // Keys reach the program again.
  Keys("x");
  ASSERT_TRUE(WaitFor("ENTER DOS COMMAND")) << Capture();
  Keys("Enter");
  ASSERT_TRUE(WaitFor("ENTER CHOICE BY NUMBER")) << Capture();
  Keys("8 Enter");
  ASSERT_TRUE(WaitForFile("status.txt")) << Capture();
  EXPECT_EQ("0\n", dir_.Read("status.txt"));
}

TEST_F(TerminalSignalTest, SigtermAndSighupRestoreTheTerminal) {
  for (int sig : {SIGTERM, SIGHUP}) {
    ASSERT_TRUE(WaitFor("ENTER CHOICE BY NUMBER")) << Capture();
    const std::string pids =
        support::RunInDir(dir_.path(), tmux_ + " list-panes -t pty -F '#{pane_pid}'").out;
    // The pane's shell runs kestonb as its child.
    const std::string kestonb =
        support::RunInDir(dir_.path(), "pgrep -P " + pids.substr(0, pids.find('\n')) + " kestonb")
            .out;
    ASSERT_FALSE(kestonb.empty());
    ::kill(std::stoi(kestonb), sig);
    ASSERT_TRUE(WaitForFile("status.txt")) << Capture();
    EXPECT_EQ(std::to_string(128 + sig) + "\n", dir_.Read("status.txt")) << Name(sig);
    EXPECT_EQ(std::string::npos, Capture().find("ENTER CHOICE BY NUMBER")) << Capture();
    if (sig == SIGTERM) {
      // Again in a fresh pane for SIGHUP.
      std::remove(dir_.File("status.txt").c_str());
      support::RunInDir(dir_.path(), tmux_ + " kill-server 2>/dev/null");
      SetUp();
    }
  }
}

}  // namespace
