/*
 * Drives the shell loop with scripted console input while the commands run for real, with output
 * read back from a file in the test's folder. In a script, the entry after an accepted command is
 * the key that ends the wait. Counts of prompts, suspends and resumes show which steps of the loop
 * were taken.
 */
#include "assess/command_shell.h"

#include <gtest/gtest.h>

#include "assess/test_fixture.h"
#include "common/clock.h"
#include "common/failure.h"
#include "tests/support/memory_console.h"
#include "tests/support/temp_dir.h"

namespace assess {
namespace {

class CommandShellTest : public KestonbTest {};

TEST_F(CommandShellTest, RunsCommandsUntilAnEmptyOne) {
  const std::string out = dir_.File("out.txt");
  // Quotes let the second command keep its comma, and the blanks of the last entry count as an
  // empty command.
  con_.Script({"echo one >'" + out + "'", "k", "  \"echo a, b >>'" + out + "'\"  ", "k", "   "});
  CommandShell(env_);
  EXPECT_EQ("one\na, b\n", dir_.Read("out.txt"));
  EXPECT_EQ(3, con_.Count("ENTER DOS COMMAND FOLLOWED BY A RETURN(RETURN ONLY TO EXIT)\n? "));
  EXPECT_EQ(2, con_.Count("HIT ANY KEY TO CONTINUE\n"));
  EXPECT_EQ(2, con_.suspends());
  EXPECT_EQ(2, con_.resumes());
  EXPECT_EQ(3, con_.clears());
}

TEST_F(CommandShellTest, CommaWithoutQuotesIsRefused) {
  const std::string out = dir_.File("out.txt");
  con_.Script({"echo a, b >'" + out + "'", ""});
  CommandShell(env_);
  EXPECT_EQ(1, con_.Count("Redo from start"));
  EXPECT_FALSE(dir_.Exists("out.txt"));
  // The refused line never reaches the shell; the empty entry then ends the loop.
  EXPECT_EQ(0, con_.suspends());
}

TEST_F(CommandShellTest, FailingCommandIsNotAnError) {
  con_.Script({"exit 3", "k", "no-such-command-here 2>/dev/null", "k", ""});
  CommandShell(env_);
  EXPECT_EQ(2, con_.Count("HIT ANY KEY TO CONTINUE"));
}

TEST_F(CommandShellTest, EndOfInputAtTheKeyWait) {
  con_.Script({"true"});
  con_.set_end_when_dry(true);
  EXPECT_THROW(CommandShell(env_), common::ProgramEnd);
  // The screen is resumed before the exception leaves the loop.
  EXPECT_EQ(1, con_.resumes());
}

}  // namespace
}  // namespace assess
