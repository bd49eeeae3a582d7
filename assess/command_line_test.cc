/*
 * Runs the argument parser over tables of accepted and refused argument lists and compares the
 * fields it returns. Accepted rows must leave the error empty before their mode, short name, plans
 * or tract id count for anything. Refused rows compare the whole error line, so a change to its
 * wording fails here too. The tail joiner and the short-name step are also checked alone, since
 * plain session rows build on both and the loops use the joined tail to label a failing row.
 */
#include "assess/command_line.h"

#include <gtest/gtest.h>

namespace assess {
namespace {

TEST(CommandLineTest, TailAndShortName) {
  EXPECT_EQ("", CommandLineTail({}));
  // Joining adds one blank and keeps those inside an argument: "b" and " c" end up two blanks
  // apart. Trimming is left to ShortNameFromTail, which touches the ends only.
  EXPECT_EQ("a b  c", CommandLineTail({"a", "b", " c"}));
  EXPECT_EQ("AREA1", ShortNameFromTail(CommandLineTail({"  area1  "})));
  EXPECT_EQ("MY AREA", ShortNameFromTail(CommandLineTail({"my", "area"})));
  EXPECT_EQ("", ShortNameFromTail("   "));
  EXPECT_EQ("A-B_\xE9", ShortNameFromTail("a-b_\xE9"));  // only a-z change
}

// Only the session form upper-cases: "area1" gives AREA1 alone but stays area1 after --resume. An
// empty argument is a session without a name, not an error. A plan named twice stays in the list
// twice, in the order given.
TEST(CommandLineTest, Grammar) {
  struct Case {
    std::vector<std::string> args;
    Mode mode;
    const char* short_name;
    std::vector<std::string> plans;
  } cases[] = {
      {{}, Mode::kSession, "", {}},
      {{"area1"}, Mode::kSession, "AREA1", {}},
      {{"  area1", " "}, Mode::kSession, "AREA1", {}},  // the tail, trimmed
      {{"a", "b"}, Mode::kSession, "A B", {}},          // refused later as a name
      {{""}, Mode::kSession, "", {}},
      {{" -x"}, Mode::kSession, "-X", {}},  // not an option: refused later as a name
      {{"--resume", "area1"}, Mode::kResume, "area1", {}},
      {{"--resume", " a-1 "}, Mode::kResume, "a-1", {}},
      {{"--batch", "p.toml"}, Mode::kBatch, "", {"p.toml"}},
      {{"--batch", "b.toml", "a.toml", "b.toml"}, Mode::kBatch, "", {"b.toml", "a.toml", "b.toml"}},
      {{"--help"}, Mode::kHelp, "", {}},
      {{"--version"}, Mode::kVersion, "", {}},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    const std::string shown = CommandLineTail(c.args);
    EXPECT_EQ("", line.error) << shown;
    EXPECT_EQ(c.mode, line.mode) << shown;
    EXPECT_EQ(c.short_name, line.short_name) << shown;
    EXPECT_EQ(c.plans, line.plans) << shown;
  }
}

// The rows fix which error wins. An unknown option is reported as such even where no argument
// fits, as in --version -x, while a known option in the wrong place is an unexpected argument. A
// known option after --resume or --batch is not taken as the operand, so the operand counts as
// missing; a blank short name counts as missing too.
TEST(CommandLineTest, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"-x"}, "kestonb: unknown option -x (see kestonb --help)"},
      {{"-"}, "kestonb: unknown option - (see kestonb --help)"},
      {{"--"}, "kestonb: unknown option -- (see kestonb --help)"},
      {{"--resume=A"}, "kestonb: unknown option --resume=A (see kestonb --help)"},
      {{"-h"}, "kestonb: unknown option -h (see kestonb --help)"},
      {{"area1", "-x"}, "kestonb: unknown option -x (see kestonb --help)"},
      {{"area1", "--help"}, "kestonb: unexpected argument --help (see kestonb --help)"},
      {{"--help", "area1"}, "kestonb: unexpected argument area1 (see kestonb --help)"},
      {{"--version", "-x"}, "kestonb: unknown option -x (see kestonb --help)"},
      {{"--resume"}, "kestonb: --resume needs a short name"},
      {{"--resume", "--batch", "p"}, "kestonb: --resume needs a short name"},
      {{"--resume", " "}, "kestonb: --resume needs a short name"},
      {{"--resume", "-x"}, "kestonb: unknown option -x (see kestonb --help)"},
      {{"--resume", "a", "b"}, "kestonb: unexpected argument b (see kestonb --help)"},
      {{"--resume", "a", "--help"}, "kestonb: unexpected argument --help (see kestonb --help)"},
      {{"--batch"}, "kestonb: --batch needs a plan file"},
      {{"--batch", "--resume", "a"}, "kestonb: --batch needs a plan file"},
      {{"--batch", "p", "-v"}, "kestonb: unknown option -v (see kestonb --help)"},
      {{"--batch", "p", "--resume"}, "kestonb: unexpected argument --resume (see kestonb --help)"},
      {{"--resume", "a", "--tract-id"}, "kestonb: --tract-id needs a tract id"},
      {{"--resume", "a", "--tract-id", "T", "b"},
       "kestonb: unexpected argument b (see kestonb --help)"},
      {{"--resume", "a", "--tract-id", "T\x1b[2J"},
       "kestonb: --tract-id: a tract id cannot hold a control character"},
      {{"--resume", "a", "--tract-id", std::string(65, 'T')},
       "kestonb: --tract-id: a tract id can hold at most 64 bytes, 65 given"},
      {{"--resume", "a", "--tract-id", "\xe9t\xe9"},
       "kestonb: --tract-id: a tract id must be UTF-8"},
      {{"--tract-id", "T"}, "kestonb: unexpected argument --tract-id (see kestonb --help)"},
      {{"a", "--tract-id", "T"}, "kestonb: unexpected argument --tract-id (see kestonb --help)"},
      {{"--batch", "p", "--tract-id", "T"},
       "kestonb: unexpected argument --tract-id (see kestonb --help)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error, ParseCommandLine(c.args).error) << CommandLineTail(c.args);
  }
}

// The operand of --tract-id follows looser rules than a short name: it may begin with "-" and it
// may be empty. The 64-byte row is the longest accepted id; its partner with 65 bytes is among the
// usage errors.
TEST(CommandLineTest, ATractIdForTheResumedArea) {
  const struct {
    std::vector<std::string> args;
    // Keeps a missing option (nullopt) apart from an empty id (""). In the rows with \xbc the
    // literal is split before "d", because d is a hex digit and would otherwise be read as part of
    // the escape.
    std::optional<std::string> tract_id;
  } cases[] = {
      {{"--resume", "a"}, std::nullopt},
      {{"--resume", "a", "--tract-id", "AZ-17"}, "AZ-17"},
      {{"--resume", "a", "--tract-id", "-1"}, "-1"},  // taken as the id, not an option
      {{"--resume", "a", "--tract-id",
        "Gebiet S\xc3\xbc"
        "d"},
       "Gebiet S\xc3\xbc"
       "d"},
      {{"--resume", "a", "--tract-id", ""}, ""},
      {{"--resume", "a", "--tract-id", std::string(64, 'T')}, std::string(64, 'T')},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ("", line.error) << CommandLineTail(c.args);
    EXPECT_EQ(Mode::kResume, line.mode);
    EXPECT_EQ("a", line.short_name);
    EXPECT_EQ(c.tract_id, line.tract_id) << CommandLineTail(c.args);
  }
}

}  // namespace
}  // namespace assess
