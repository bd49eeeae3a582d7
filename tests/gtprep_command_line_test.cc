// gtprep's own options: --help and --version as the whole command line, while
// every other tail keeps its meaning as model number and report name.

#include <gtest/gtest.h>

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
  EXPECT_EQ("gtprep 1.0.0\n", version.out);
  EXPECT_TRUE(support::FilesIn(dir.path()).empty());
}

TEST(GtprepCommandLine, OtherTailsAreModelNumberAndReport) {
  support::TempDir dir;
  dir.CopyIn(support::SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT");
  const std::string gtprep = support::ShellQuote(support::ProgramPath("gtprep"));
  // "--help" with a second token is a model number of 0, and -3 reads -3.DEF.
  const auto two = support::RunInDir(dir.path(), gtprep + " --help REP");
  EXPECT_EQ(1, two.status);
  EXPECT_NE(std::string::npos, two.out.find("0.DEF: FILE NOT FOUND")) << two.out;
  const auto negative = support::RunInDir(dir.path(), gtprep + " -3 REP");
  EXPECT_EQ(1, negative.status);
  EXPECT_NE(std::string::npos, negative.out.find("-3.DEF: FILE NOT FOUND")) << negative.out;
}

}  // namespace
