/*
 * Checks the parser through its public function, comparing stored options on success and the exact
 * error line on failure. Several calls share one Options object, which works because a successful
 * parse replaces it whole.
 */
#include "report/command_line.h"

#include <gtest/gtest.h>

namespace report {
namespace {

TEST(CommandLineTest, OptionsAndAreas) {
  Options o;
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"TRACT4"}, &o, &error)) << error;
  EXPECT_EQ(".", o.dir);
  EXPECT_EQ("", o.output);
  EXPECT_TRUE(o.formats.text && o.formats.csv && o.formats.json && o.formats.html);
  EXPECT_EQ(std::vector<std::string>{"TRACT4"}, o.areas);
  EXPECT_EQ("", o.combine);

  // Names stand before, between and after options here, and the expected areas keep that order.
  // "C-3" comes in through the branch that takes the words after "--".
  ASSERT_TRUE(ParseCommandLine({"-C", "work", "A", "--output", "out", "--format", "json,text",
                                "b_2", "--combine", "ALL", "--", "C-3"},
                               &o, &error))
      << error;
  EXPECT_EQ("work", o.dir);
  EXPECT_EQ("out", o.output);
  EXPECT_TRUE(o.formats.json && o.formats.text && !o.formats.csv && !o.formats.html);
  EXPECT_EQ((std::vector<std::string>{"A", "b_2", "C-3"}), o.areas);
  EXPECT_EQ("ALL", o.combine);

  // Spaces and a comma are fine in a scenario name, as just control characters and an empty value
  // are refused.
  ASSERT_TRUE(ParseCommandLine(
      {"--combine", "R", "--map", "t.geojson", "--map-scenario", "Example 2024, base", "A", "B"},
      &o, &error))
      << error;
  EXPECT_EQ("Example 2024, base", o.map_scenario);

  ASSERT_TRUE(ParseCommandLine({"A", "--version"}, &o, &error));
  EXPECT_TRUE(o.version);
  // The early scan finds --help and returns before getopt_long can meet --bad.
  ASSERT_TRUE(ParseCommandLine({"--bad", "--help"}, &o, &error));
  EXPECT_TRUE(o.help);
}

TEST(CommandLineTest, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // Some cases reach their message by a less plain path. No words at all end the loop at once and
  // fail the area check. "--format=" gives an empty list, which is read as one empty word.
  // "--version=2" is not the exact word the early scan wants, and getopt_long then refuses a value
  // for an option that takes none. "BAD\x1b[2J" fails on the byte 0x1b, which is below 0x20.
  const Case cases[] = {
      {{}, "kestonr: no area given (see kestonr --help)"},
      {{"--format", "csv"}, "kestonr: no area given (see kestonr --help)"},
      {{"A", "-x"}, "kestonr: unknown option -x (see kestonr --help)"},
      {{"--bogus", "A"}, "kestonr: unknown option --bogus (see kestonr --help)"},
      {{"A", "--combine=X=Y"},
       "kestonr: invalid short name X=Y for --combine (see kestonr --help)"},
      {{"A", "--version=2"}, "kestonr: unknown option --version=2 (see kestonr --help)"},
      {{"A", "--output"}, "kestonr: option --output needs a value (see kestonr --help)"},
      {{"A", "-C"}, "kestonr: option -C needs a value (see kestonr --help)"},
      {{"A", "--format", "csv,pdf"},
       "kestonr: unknown format \"pdf\" in --format (text, csv, json, html) (see kestonr --help)"},
      {{"A", "--format="},
       "kestonr: unknown format \"\" in --format (text, csv, json, html) (see kestonr --help)"},
      {{"A", "NINECHARS"},
       "kestonr: invalid short name NINECHARS (1 to 8 letters, digits, _ or -) (see kestonr "
       "--help)"},
      {{"../A"},
       "kestonr: invalid short name ../A (1 to 8 letters, digits, _ or -) (see kestonr --help)"},
      {{"--combine", "ALL", "A"},
       "kestonr: --combine needs two or more areas (see kestonr --help)"},
      {{"--combine", "R", "--map", "t.geojson", "--map-scenario", "BAD\x1b[2J", "A", "B"},
       "kestonr: --map-scenario needs a scenario name without control characters (see kestonr "
       "--help)"},
      {{"--combine", "R", "--map", "t.geojson", "--map-scenario=", "A", "B"},
       "kestonr: --map-scenario needs a scenario name without control characters (see kestonr "
       "--help)"},
      {{"--combine", "R", "--map-scenario", "BASE", "A", "B"},
       "kestonr: --map-scenario needs --map (see kestonr --help)"},
      {{"--combine", "A.B", "A", "B"},
       "kestonr: invalid short name A.B for --combine (see kestonr --help)"},
      {{"--", "-A"},
       "kestonr: invalid short name -A (1 to 8 letters, digits, _ or -) (see kestonr --help)"},
      {{"--table", "t.csv", "--output", "o", "A"},
       "kestonr: --table and --output cannot be used together (see kestonr --help)"},
  };
  for (const Case& c : cases) {
    // A fresh Options and error for each case, so that no message left by an earlier case can
    // match.
    Options o;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(c.args, &o, &error)) << c.error;
    EXPECT_EQ(c.error, error);
  }
}

// The GNU forms: an option's value after "=", short forms, options after the
// short names, and "--" making every later word a short name.
TEST(CommandLineTest, LongAndShortForms) {
  Options o;
  std::string error;
  // "-Cwork" carries its value in the same word, while "-o out" takes the next one.
  ASSERT_TRUE(ParseCommandLine({"A", "--format=csv", "-o", "out", "B", "-Cwork"}, &o, &error))
      << error;
  EXPECT_TRUE(o.formats.csv && !o.formats.json && !o.formats.text && !o.formats.html);
  EXPECT_EQ("out", o.output);
  EXPECT_EQ("work", o.dir);
  // Passes although the call before set --output: parsing starts from default options, so the rule
  // against --table with --output sees no output.
  ASSERT_TRUE(ParseCommandLine({"A", "B", "--table=t.csv", "--", "C"}, &o, &error)) << error;
  EXPECT_EQ("t.csv", o.table);
  EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), o.areas);
  ASSERT_TRUE(ParseCommandLine({"-h"}, &o, &error));
  EXPECT_TRUE(o.help);
  // A value may look like an option or "--": it is the value.
  ASSERT_TRUE(ParseCommandLine({"-C", "--", "A"}, &o, &error)) << error;
  // getopt_long takes the word after -C as its value unseen, so this "--" does not end the options
  // and "A" is read as an ordinary name.
  EXPECT_EQ("--", o.dir);
  EXPECT_EQ(std::vector<std::string>{"A"}, o.areas);
}

}  // namespace
}  // namespace report
