/*
 * Tests printing from the line-ending conversion up to the three menu options. Shell commands take
 * the place of a printer: cat into a file of the temporary directory for one that works, false for
 * one that fails. An option test scripts one key for each call, to answer the printer prompt, and
 * then checks the console text, the pauses, the bells or the printed file. Pauses and bells add up
 * over a whole test, so later expectations include those of earlier calls.
 */
#include "assess/printing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "assess/test_fixture.h"
#include "common/clock.h"
#include "tests/support/memory_console.h"
#include "tests/support/temp_dir.h"

namespace assess {
namespace {

TEST(PrinterTextTest, EveryLineEndsWithCrLf) {
  EXPECT_EQ("", PrinterText(""));
  EXPECT_EQ("a\r\n", PrinterText("a"));
  EXPECT_EQ("a\r\nb\r\n", PrinterText("a\nb\n"));
  EXPECT_EQ("a\r\nb\r\n", PrinterText("a\r\nb\r\n"));
  EXPECT_EQ("a\r\n\r\nb\r\n", PrinterText("a\n\nb"));
  // A form feed passes through inside its line.
  EXPECT_EQ("\f\r\nPAGE 2\r\n", PrinterText("\f\r\nPAGE 2\r\n"));
  EXPECT_EQ("x\fy\r\n", PrinterText("x\fy\n"));
}

TEST(PrinterCommandTest, SettingThenLpOnThePath) {
  support::TempDir dir;
  EXPECT_EQ("cat >x", PrinterCommand("cat >x", "/nonexistent"));
  EXPECT_EQ("", PrinterCommand("", dir.path().c_str()));
  EXPECT_EQ("", PrinterCommand("", nullptr));
  dir.Write("lp", "#!/bin/sh\n");
  EXPECT_EQ("", PrinterCommand("", dir.path().c_str()));  // not executable
  ASSERT_EQ(0, chmod(dir.File("lp").c_str(), 0755));
  // The first entry does not exist, so the search has to go on to the second one.
  EXPECT_EQ("lp", PrinterCommand("", ("/nonexistent:" + dir.path()).c_str()));
}

TEST(SendToPrinterTest, TextArrivesOnTheCommandsInput) {
  support::TempDir dir;
  const std::string out = dir.File("printed.txt");
  // The quotes keep the path one word for the shell. The text has no final line end, yet its last
  // line must arrive with CR LF.
  EXPECT_EQ(PrintStatus::kOk, SendToPrinter("cat >'" + out + "'", "LINE 1\n\fLINE 2"));
  EXPECT_EQ("LINE 1\r\n\fLINE 2\r\n", dir.Read("printed.txt"));
}

TEST(SendToPrinterTest, FailuresAreReported) {
  EXPECT_EQ(PrintStatus::kNoPrinter, SendToPrinter("", "x"));
  EXPECT_EQ(PrintStatus::kFailed, SendToPrinter("false", "x"));
  // The shell itself starts and then exits with 127 for an unknown command, so the failure shows
  // in the exit status and not at the start. The redirection keeps the shell's message out of the
  // test output.
  EXPECT_EQ(PrintStatus::kFailed, SendToPrinter("no-such-printer-command-here 2>/dev/null", "x"));
  // A command that stops reading early: the write fails (SIGPIPE is ignored).
  const std::string big(4 << 20, 'x');
  // Four MiB is far more than a pipe normally holds, so the write cannot finish once the input is
  // closed. The command still exits with 0, which leaves the write as the only cause of failure;
  // the next line shows that the size alone does no harm.
  EXPECT_EQ(PrintStatus::kFailed, SendToPrinter("exec 0<&-; sleep 0", big));
  EXPECT_EQ(PrintStatus::kOk, SendToPrinter("cat >/dev/null", big));
}

class PrintOptionTest : public KestonbTest {
 protected:
  void SetUp() override {
    program_.area.short_name = "AREA";
    program_.area.started = true;
    env_.printer = "cat >'" + dir_.File("printed.txt") + "'";
  }
  // The common start: the printer line, then its key wait.
  void ExpectCommonStart() {
    // The assertion leaves this helper before a snapshot that was not taken is read.
    ASSERT_GE(con_.snapshots(), 1u);
    EXPECT_EQ("PLEASE TURN THE PRINTER ON AND HIT RETURN WHEN READY ",
              con_.SnapshotText(0, 1, 1, 53));
  }
};

TEST_F(PrintOptionTest, ModelResultsNeedARun) {
  // A file for number 0 exists, so the refusal must come from the model number and not from a
  // failed lookup.
  dir_.Write("AREA.0", "x");
  con_.Script({"k"});
  PrintModelResults(program_, env_);
  ExpectCommonStart();
  EXPECT_TRUE(con_.Contains("HIT RETURN WHEN READY\nMODEL NUMBER IS UNKNOWN\n"));
  EXPECT_EQ(std::vector<int>{2}, con_.pauses());
  EXPECT_EQ(0, con_.bells());
  EXPECT_FALSE(dir_.Exists("printed.txt"));
}

TEST_F(PrintOptionTest, ModelResultsPrintoutMissingThenPrinted) {
  program_.run.model_number = 7;
  con_.Script({"k"});
  PrintModelResults(program_, env_);
  EXPECT_TRUE(con_.Contains("CANNOT FIND MODEL RESULTS PRINTOUT\n"));
  EXPECT_EQ(0, con_.bells());
  EXPECT_EQ(std::vector<int>{2}, con_.pauses());

  dir_.Write("AREA.7", "PAGE 1\r\n\f\r\nPAGE 2\r\n");
  con_.Script({"k"});
  PrintModelResults(program_, env_);
  EXPECT_EQ("PAGE 1\r\n\f\r\nPAGE 2\r\n", dir_.Read("printed.txt"));
  // The one pause is still that of the missing file above.
  EXPECT_EQ(1u, con_.pauses().size());  // no pause after a good print
}

TEST_F(PrintOptionTest, TotalsPrintoutMissingRingsTwice) {
  con_.Script({"k"});
  PrintAreaTotals(program_, env_);
  ExpectCommonStart();
  EXPECT_TRUE(con_.Contains("CANNOT FIND TOTALS PRINTOUT\n"));
  EXPECT_EQ(2, con_.bells());
  EXPECT_EQ(std::vector<int>{2}, con_.pauses());

  dir_.Write("AREA.PRT", "TOTALS\n");
  con_.Script({"k"});
  PrintAreaTotals(program_, env_);
  EXPECT_EQ("TOTALS\r\n", dir_.Read("printed.txt"));
  // Still the two bells of the first call: a good print rings none.
  EXPECT_EQ(2, con_.bells());
}

TEST_F(PrintOptionTest, ListOfModels) {
  con_.Script({"k"});
  PrintModelList(program_, env_);
  EXPECT_TRUE(con_.Contains("CANNOT FIND LIST OF MODELS\n"));
  EXPECT_EQ(0, con_.bells());
  EXPECT_EQ(std::vector<int>{2}, con_.pauses());

  dir_.Write("KESTON.HLP", "MODELS\n  7 TEST\n");
  con_.Script({"k"});
  PrintModelList(program_, env_);
  EXPECT_EQ("MODELS\r\n  7 TEST\r\n", dir_.Read("printed.txt"));
  // Of the two calls only the second suspends the console, because a missing file returns before
  // the printer command is started.
  EXPECT_EQ(1, con_.suspends());  // the terminal is handed to the printer command
  EXPECT_EQ(1, con_.resumes());
}

TEST_F(PrintOptionTest, FailingPrinterCommand) {
  // The file is present, so the message can only come from the printer command.
  dir_.Write("KESTON.HLP", "MODELS\n");
  env_.printer = "false";
  con_.Script({"k"});
  PrintModelList(program_, env_);
  EXPECT_TRUE(con_.Contains("PRINTER COMMAND FAILED\n"));
  EXPECT_EQ(0, con_.bells());
  EXPECT_EQ(std::vector<int>{2}, con_.pauses());
}

TEST_F(PrintOptionTest, NoPrinterCommand) {
  dir_.Write("KESTON.HLP", "MODELS\n");
  env_.printer = "";
  const char* old = std::getenv("PATH");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  // A directory that was not created, so that an lp installed on the test machine is not found.
  setenv("PATH", dir_.File("empty-bin").c_str(), 1);
  con_.Script({"k"});
  PrintModelList(program_, env_);
  setenv("PATH", saved.c_str(), 1);
  EXPECT_TRUE(con_.Contains("NO PRINTER - SET KESTON_PRINTER\n"));
  EXPECT_EQ(0, con_.bells());
  EXPECT_EQ(std::vector<int>{2}, con_.pauses());
}

}  // namespace
}  // namespace assess
