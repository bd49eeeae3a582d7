// The kestonr program as started from a shell: its help, its version, and
// the one line and status of a usage error or a missing record, with
// nothing written.

#include <gtest/gtest.h>

#include "common/version.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(KestonrCommandLine, HelpVersionAndRefusals) {
  support::TempDir dir;
  const std::string kestonr = support::ShellQuote(support::ProgramPath("kestonr"));
  const auto help = support::RunInDir(dir.path(), kestonr + " --help");
  EXPECT_EQ(0, help.status);
  EXPECT_EQ(0u, help.out.find("Usage: kestonr [-C DIR] [--output DIR] [--format LIST] SHORT...\n"));
  const auto version = support::RunInDir(dir.path(), kestonr + " --version");
  EXPECT_EQ(0, version.status);
  EXPECT_EQ(std::string("kestonr ") + common::kVersion + "\n", version.out);

  const auto none = support::RunInDir(dir.path(), kestonr);
  EXPECT_EQ(2, none.status);
  EXPECT_EQ("NO AREA GIVEN - SEE kestonr --help\n", none.err);
  const auto missing = support::RunInDir(dir.path(), kestonr + " TRACT4 --output out");
  EXPECT_EQ(2, missing.status);
  EXPECT_EQ("TRACT4.db: FILE NOT FOUND\n", missing.err);
  EXPECT_EQ("", missing.out);
  EXPECT_TRUE(support::FilesIn(dir.path()).empty());
  EXPECT_FALSE(dir.Exists("out"));
}

}  // namespace
