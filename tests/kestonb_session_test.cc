// Scripted kestonb sessions through the plain stream: the real program, a
// session file on standard input, its output and files checked.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_count.h"

namespace {

using support::Count;
using support::RunInDir;
using support::RunResult;
using support::ShellQuote;

// Runs the built kestonb through a shell in a temporary folder and compares exit status, both
// output streams and the files left behind. SetUp puts the normal table in place before each test,
// and most tests then hand their answers to Session, which stores them as a file and redirects it
// to standard input. Tests about pipes or options build the command line themselves. The answers
// must follow the order of the prompts, because one line too many or too few shifts every later
// answer.
class KestonbSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kestonb_ = ShellQuote(support::ProgramPath("kestonb"));
    dir_.CopyIn(support::SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT");
  }
  // Runs kestonb in the folder with `session` as its standard input file.
  RunResult Session(const std::string& session, const std::string& env = "",
                    const std::string& args = "") {
    // The session file lies in the tested folder, so listings of that folder include it. `env`
    // comes before the program name, where the shell takes it as variable assignments for this one
    // command.
    dir_.Write("session.txt", session);
    return RunInDir(dir_.path(), env + " " + kestonb_ + " " + args + " <session.txt");
  }

  // googletest builds a new fixture object for each test, so files never carry over from one test
  // to the next.
  support::TempDir dir_;
  // Already shell-quoted, so tests can join it straight into a command line.
  std::string kestonb_;
};

TEST_F(KestonbSessionTest, ExitAtOnceShowsDisclaimerAndMenu) {
  const RunResult r = RunInDir(dir_.path(), "printf '8\\n' | " + kestonb_);
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("", r.err);
  // Positions become line ends; the frame and the pause write nothing.
  EXPECT_EQ(
      "          K  E  S  T  O  N  \n"
      "      Norvale\n"
      "           DISCLAIMER          \n"
      "Although program tests have been made, no guarantee (expressed\n"
      "or implied) is made by the author; regarding; program; correctness, \n"
      "accuracy, or proper execution on all; computer; systems.; \n"
      "  K  E  S  T  O  N\n"
      "  1  -  START ASSESSMENT FOR A NEW AREA\n"
      "  2  -  RUN A MODEL\n"
      "  3  -  PRINT MODEL RESULTS\n"
      "  4  -  ADD THE RESULTS OF A MODEL TO TOTALS FOR THE AREA\n"
      "  5  -  PRINT AREA TOTALS (AS CREATED IN OPTION 4)\n"
      "  6  -  PRINT A LIST OF ALL MODELS\n"
      "  7  -  ISSUE DOS COMMANDS AND STAY IN; KESTONB; \n"
      "  8  -  EXIT TO DOS\n"
      "  ENTER CHOICE BY NUMBER: \n",
      r.out);
}

// The menu is written before the first read fails, so it appears even without input.
TEST_F(KestonbSessionTest, EmptyInputEndsWithStatusOne) {
  const RunResult r = RunInDir(dir_.path(), "printf '' | " + kestonb_);
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("END OF INPUT\n", r.err);
  EXPECT_NE(std::string::npos, r.out.find("  ENTER CHOICE BY NUMBER: "));
}

TEST_F(KestonbSessionTest, EndOfInputInsideADialogueChangesNoMoreFiles) {
  dir_.Write("A.SCR", "scratch");
  const RunResult r = Session("1\nA\n10\nR\n");  // ends at the full-name prompt
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("END OF INPUT\n", r.err);
  // The start was not completed: neither its totals file nor its main file
  // is put in place, and no temporary file is left.
  EXPECT_FALSE(dir_.Exists("A.TOT"));
  EXPECT_FALSE(dir_.Exists("A"));
  // Here the scratch file was there before the run, and an unfinished start must not delete it.
  EXPECT_EQ("scratch", dir_.Read("A.SCR"));                    // the scratch file stays
  EXPECT_EQ(3u, support::ClassicFilesIn(dir_.path()).size());  // with TNTABLE.DAT and the session
}

TEST_F(KestonbSessionTest, CrLfSessionAndLastLineWithoutLineEnd) {
  const RunResult r = Session("1\r\nA\r\n10\r\nR\r\n\"F, G\"\r\n8");
  EXPECT_EQ(0, r.status) << r.err;
  // Ten iterations give 11 records of 184 bytes, 11 x 184 = 2024, all zero because no model was
  // added.
  EXPECT_EQ(std::string(2024, '\0'), dir_.Read("A.TOT"));
  // The quotes keep the comma inside one answer and are not stored. Nine bytes cover both lines: R
  // with its line end is 3, "F, G" with its line end is 6.
  EXPECT_EQ("R\r\nF, G\r\n", dir_.Read("A").substr(0, 9));
}

TEST_F(KestonbSessionTest, PipeAndFileGiveTheSameOutputAndFiles) {
  const std::string session = "1\nAREA\n10\nR\nF\n7\ncat\nk\necho done\nk\n\n9\n8\n";
  dir_.Write("AREA.SCR", "x");
  dir_.Write("session.txt", session);
  // Taken after both writes, so the second run starts with the same session and the same old
  // scratch file.
  const auto before = support::FilesIn(dir_.path());
  const RunResult piped = RunInDir(dir_.path(), "cat session.txt | " + kestonb_);
  // The record holds the times of its changes: the classic files are compared.
  const auto piped_files = support::ClassicFilesIn(dir_.path());
  // The same folder again, as it was.
  for (const auto& [name, bytes] : support::FilesIn(dir_.path()))
    std::filesystem::remove(dir_.File(name));
  for (const auto& [name, bytes] : before) dir_.Write(name, bytes);
  const RunResult filed = RunInDir(dir_.path(), kestonb_ + " <session.txt");
  const auto filed_files = support::ClassicFilesIn(dir_.path());

  EXPECT_EQ(0, piped.status) << piped.err;
  EXPECT_EQ(0, filed.status) << filed.err;
  EXPECT_EQ(piped.out, filed.out);
  EXPECT_EQ(piped.err, filed.err);
  EXPECT_EQ(piped_files, filed_files);
  // The command ran with the null device as input: the session was not eaten.
  EXPECT_NE(std::string::npos, filed.out.find("\ndone\nHIT ANY KEY TO CONTINUE\n"));
  // The 9 is the one menu answer outside 1 to 8, and one bell is expected.
  EXPECT_EQ(1, Count(filed.out, "\a"));
  EXPECT_EQ(0u, filed_files.count("AREA.SCR"));
  EXPECT_EQ(std::string(2024, '\0'), filed_files.at("AREA.TOT"));
}

TEST_F(KestonbSessionTest, ListOfModelsToThePrinterCommand) {
  dir_.Write("KESTON.HLP", "LIST OF MODELS\n\n  7  TEST MODEL\n\fSECOND PAGE");
  // The inner quotes keep the command with its blank and redirection together as one value.
  const RunResult r = Session("1\nAREA\n10\nR\nF\n6\n\n8\n", "KESTON_PRINTER='cat >printed.txt'");
  EXPECT_EQ(0, r.status) << r.err;
  // Each line feed becomes CR LF, the form feed passes unchanged, and the last line gains the line
  // end it lacked.
  EXPECT_EQ("LIST OF MODELS\r\n\r\n  7  TEST MODEL\r\n\fSECOND PAGE\r\n", dir_.Read("printed.txt"));
  EXPECT_NE(std::string::npos,
            r.out.find("PLEASE TURN THE PRINTER ON AND HIT RETURN WHEN READY\n"));
}

TEST_F(KestonbSessionTest, FailingPrinterCommandAndCarryOn) {
  dir_.Write("KESTON.HLP", "LIST OF MODELS\n");
  const RunResult r = Session("6\n\n6\n\n8\n", "KESTON_PRINTER=false");
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ(2, Count(r.out, "PRINTER COMMAND FAILED\n"));
  // Two failed listings and the final exit make three menus: a failure returns to the menu instead
  // of ending the program.
  EXPECT_EQ(3, Count(r.out, "  ENTER CHOICE BY NUMBER: "));
  EXPECT_EQ(0, Count(r.out, "\a"));
}

TEST_F(KestonbSessionTest, ShortNameFromTheCommandLine) {
  dir_.Write("AREA1.SCR", "x");
  const RunResult r = Session("2\nk\n8\n", "", "'  area1' ' '");
  EXPECT_EQ(0, r.status) << r.err;
  // "  area1" and " " joined by one blank, upper-cased and trimmed.
  EXPECT_NE(std::string::npos, r.out.find("\nAREA1\n  K  E  S  T  O  N\n"));
  EXPECT_NE(std::string::npos, r.out.find("You must START an area before using; options; 2 - 6; "));
  // The area was never started in this session; the name from the command line is enough for its
  // scratch file to go.
  EXPECT_FALSE(dir_.Exists("AREA1.SCR"));
}

TEST_F(KestonbSessionTest, InvalidShortNameOnTheCommandLine) {
  // With the table gone, a program that read it first would end with status 1 and a TNTABLE.DAT
  // message instead of status 2.
  std::filesystem::remove(dir_.File("TNTABLE.DAT"));  // not even read
  dir_.Write("X.SCR", "x");
  // In turn: a path upwards, nine letters, a dash that leads once the blank is trimmed, two
  // arguments joined with an inner blank, and a slash.
  for (const char* args : {"../x", "abcdefghi", "' -x'", "a b", "'a/b'"}) {
    const RunResult r = Session("8\n", "", args);
    EXPECT_EQ(2, r.status) << args;
    EXPECT_EQ("", r.out) << args;
    EXPECT_EQ(0u, r.err.find("INVALID SHORT NAME ON THE COMMAND LINE: ")) << r.err;
  }
  EXPECT_EQ("INVALID SHORT NAME ON THE COMMAND LINE: ABCDEFGHI\n",
            Session("8\n", "", "abcdefghi").err);
  EXPECT_TRUE(dir_.Exists("X.SCR"));
}

TEST_F(KestonbSessionTest, RefusedNormalTableStopsBeforeAnything) {
  // Well-formed rows, but 3 instead of 101, so the row count alone causes the refusal. Empty
  // standard output shows that the menu was never reached.
  dir_.Write("TNTABLE.DAT", "0.1,-1.2\n0.5,0\n0.9,1.2\n");
  RunResult r = Session("8\n");
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("", r.out);
  EXPECT_EQ("TNTABLE.DAT: 3 ROWS, 101 NEEDED\n", r.err);
  std::filesystem::remove(dir_.File("TNTABLE.DAT"));
  r = Session("8\n");
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("", r.out);
  EXPECT_EQ(0u, r.err.find("TNTABLE.DAT")) << r.err;
}

TEST_F(KestonbSessionTest, HelpAndVersion) {
  RunResult r = RunInDir(dir_.path(), kestonb_ + " --help");
  EXPECT_EQ(0, r.status);
  // Position 0 means the output starts with this text; the rest may change without breaking the
  // test.
  EXPECT_EQ(0u, r.out.find("Usage: kestonb")) << r.out;
  r = RunInDir(dir_.path(), kestonb_ + " --version");
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(0u, r.out.find("kestonb ")) << r.out;
}

}  // namespace
