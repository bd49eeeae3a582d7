// gtprep's own options: --help and --version as the whole command line, other
// options refused, while every tail whose first token begins with a number
// keeps its meaning as model number and report name.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/version.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(GtprepCommandLine, HelpAndVersionAlone) {
  support::TempDir dir;  // no TNTABLE.DAT: nothing may be read
  const std::string gtprep = support::ShellQuote(support::ProgramPath("gtprep"));
  const auto help = support::RunInDir(dir.path(), gtprep + " --help");
  EXPECT_EQ(0, help.status);
  EXPECT_EQ(0u, help.out.rfind("Usage: gtprep", 0)) << help.out;
  const auto version = support::RunInDir(dir.path(), gtprep + " --version");
  EXPECT_EQ(0, version.status);
  EXPECT_EQ(std::string("gtprep ") + common::kVersion + "\n", version.out);
  EXPECT_TRUE(support::FilesIn(dir.path()).empty());
}

TEST(GtprepCommandLine, OtherTailsAreModelNumberAndReport) {
  support::TempDir dir;
  dir.CopyIn(support::SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT");
  const std::string gtprep = support::ShellQuote(support::ProgramPath("gtprep"));
  // A first token that begins with a number is the model number: -3 reads -3.DEF.
  for (const char* args : {"-3 REP", "-3x,REP"}) {
    const auto negative = support::RunInDir(dir.path(), gtprep + " " + args);
    EXPECT_EQ(1, negative.status) << args;
    EXPECT_NE(std::string::npos, negative.out.find("-3.DEF: FILE NOT FOUND")) << negative.out;
  }
  EXPECT_EQ(1u, support::FilesIn(dir.path()).size());  // no report begun
}

TEST(GtprepCommandLine, OtherOptionsAreUsageErrors) {
  support::TempDir dir;  // no TNTABLE.DAT: nothing may be read
  dir.Write("REP", "old report");
  const std::string gtprep = support::ShellQuote(support::ProgramPath("gtprep"));
  struct Case {
    const char* args;
    const char* line;
  } cases[] = {
      {"-x", "gtprep: unknown option -x (see gtprep --help)"},
      {"-x REP", "gtprep: unknown option -x (see gtprep --help)"},
      {"--threads=4 REP", "gtprep: unknown option --threads=4 (see gtprep --help)"},
      {"--help REP", "gtprep: unexpected argument REP (see gtprep --help)"},
  };
  for (const Case& c : cases) {
    const auto r = support::RunInDir(dir.path(), gtprep + " " + c.args);
    EXPECT_EQ(2, r.status) << c.args;
    EXPECT_EQ(std::string(c.line) + "\n", r.err) << c.args;
    EXPECT_EQ("", r.out) << c.args;
  }
  EXPECT_EQ((std::map<std::string, std::string>{{"REP", "old report"}}),
            support::FilesIn(dir.path()));
}

// The classic reading of the tail stays (standard output as before); a reading
// that may surprise gets one hint line on standard error.
TEST(GtprepCommandLine, SurprisingTailsGetOneHintLine) {
  support::TempDir dir;
  dir.CopyIn(support::SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT");
  const std::string gtprep = support::ShellQuote(support::ProgramPath("gtprep"));
  struct Case {
    const char* args;
    const char* refusal;  // the classic line of what that reading meets
    const char* hint;
  } cases[] = {
      {"a b c", "0.DEF: FILE NOT FOUND",
       "gtprep: read as model 0, report \"B\" (A is not a number, the tokens from C on are "
       "ignored; see gtprep --help)\n"},
      {"93", "\"\": CANNOT BE WRITTEN",
       "gtprep: read as model 93, report \"\" (no report file name; see gtprep --help)\n"},
      {"93 rep", "93.DEF: FILE NOT FOUND", ""},
  };
  for (const Case& c : cases) {
    const auto r = support::RunInDir(dir.path(), gtprep + " " + c.args);
    EXPECT_EQ(1, r.status) << c.args;
    EXPECT_NE(std::string::npos, r.out.find(c.refusal)) << r.out;
    EXPECT_EQ(c.hint, r.err) << c.args;
  }
}

}  // namespace
