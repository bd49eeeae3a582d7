// kestonb's command line through the real program: usage errors and the
// option whose work comes later end at once with one line and status 2,
// before anything is read, shown or deleted.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(KestonbCommandLine, UsageErrorsEndWithOneLineAndStatusTwo) {
  support::TempDir dir;  // no TNTABLE.DAT: nothing may be read
  dir.Write("A.SCR", "scratch");
  const std::string kestonb = support::ShellQuote(support::ProgramPath("kestonb"));
  struct Case {
    const char* args;
    const char* line;
  } cases[] = {
      {"-x", "kestonb: unknown option -x (see kestonb --help)"},
      {"--frobnicate", "kestonb: unknown option --frobnicate (see kestonb --help)"},
      {"a -x", "kestonb: unknown option -x (see kestonb --help)"},
      {"--help a", "kestonb: unexpected argument a (see kestonb --help)"},
      {"--resume", "kestonb: --resume needs a short name"},
      {"--batch", "kestonb: --batch needs a plan file"},
      {"--resume a b", "kestonb: unexpected argument b (see kestonb --help)"},
      // Every plan is checked before anything runs, each problem listed.
      {"--batch p.toml q.toml", "p.toml: FILE NOT FOUND\nq.toml: FILE NOT FOUND"},
  };
  for (const Case& c : cases) {
    const support::RunResult r = support::RunInDir(dir.path(), kestonb + " " + c.args + " <A.SCR");
    EXPECT_EQ(2, r.status) << c.args;
    EXPECT_EQ(std::string(c.line) + "\n", r.err) << c.args;
    EXPECT_EQ("", r.out) << c.args;
  }
  EXPECT_EQ((std::map<std::string, std::string>{{"A.SCR", "scratch"}}),
            support::FilesIn(dir.path()));
}

TEST(KestonbCommandLine, HelpShowsTheGrammar) {
  support::TempDir dir;
  const support::RunResult r = support::RunInDir(
      dir.path(), support::ShellQuote(support::ProgramPath("kestonb")) + " --help");
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(0u, r.out.find("Usage: kestonb [SHORT]\n"
                           "       kestonb --resume SHORT [--tract-id ID]\n"
                           "       kestonb --batch PLAN...\n"
                           "       kestonb --help\n"
                           "       kestonb --version\n"))
      << r.out;
}

}  // namespace
