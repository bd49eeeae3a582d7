// The kestonr program as started from a shell: its help, its version, and
// the one line and status of a usage error or a missing record, with
// nothing written.

#include <gtest/gtest.h>

#include <filesystem>

#include "common/version.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(KestonrCommandLine, HelpVersionAndRefusals) {
  support::TempDir dir;
  const std::string kestonr = support::ShellQuote(support::ProgramPath("kestonr"));
  const auto help = support::RunInDir(dir.path(), kestonr + " --help");
  EXPECT_EQ(0, help.status);
  EXPECT_EQ(
      0u, help.out.find("Usage: kestonr [-C DIR] [-o|--output DIR] [-f|--format LIST] SHORT...\n"));
  const auto version = support::RunInDir(dir.path(), kestonr + " --version");
  EXPECT_EQ(0, version.status);
  EXPECT_EQ(std::string("kestonr ") + common::kVersion + "\n", version.out);

  // Usage errors: one line in kestonb's style on standard error, status 2;
  // a record refused in another folder (-C) is named once, by the file found.
  std::filesystem::create_directory(dir.File("dmg"));
  dir.Write("dmg/X.db", "MM-DD-YYYY is not a database at all, just some text of an area.");
  dir.Write("dmg/E.db", "");  // created, nothing committed
  const struct {
    const char* args;
    const char* err;
  } usage[] = {
      {"", "kestonr: no area given (see kestonr --help)\n"},
      {"--bogus TRACT4", "kestonr: unknown option --bogus (see kestonr --help)\n"},
      {"TRACT4 -x", "kestonr: unknown option -x (see kestonr --help)\n"},
      {"TRACT4 --format", "kestonr: option --format needs a value (see kestonr --help)\n"},
      {"--format=pdf TRACT4",
       "kestonr: unknown format \"pdf\" in --format (text, csv, json, html) (see kestonr "
       "--help)\n"},
      {"-C dmg X", "X.db: DAMAGED (file is not a database)\n"},
      {"-C dmg x", "X.db: DAMAGED (file is not a database)\n"},
      {"-C dmg E", "E.db: NO ASSESSMENT RECORD - START THE AREA WITH OPTION 1\n"},
      {"-C dmg NONE", "NONE.db: FILE NOT FOUND\n"},
  };
  for (const auto& c : usage) {
    const auto r = support::RunInDir(dir.path(), kestonr + " " + c.args);
    EXPECT_EQ(2, r.status) << c.args;
    EXPECT_EQ(c.err, r.err) << c.args;
    EXPECT_EQ("", r.out) << c.args;
  }
  const auto short_help = support::RunInDir(dir.path(), kestonr + " -h");
  EXPECT_EQ(0, short_help.status);
  EXPECT_EQ(help.out, short_help.out);
  const auto missing = support::RunInDir(dir.path(), kestonr + " TRACT4 --output out");
  EXPECT_EQ(2, missing.status);
  EXPECT_EQ("TRACT4.db: FILE NOT FOUND\n", missing.err);
  EXPECT_EQ("", missing.out);
  EXPECT_TRUE(support::FilesIn(dir.path()).empty());
  EXPECT_EQ(2u, support::FilesIn(dir.File("dmg")).size());  // nothing written beside them
  EXPECT_FALSE(dir.Exists("out"));
}

}  // namespace
