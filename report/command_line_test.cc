/*
 * Checks the parser from argument lists to filled options or exact error texts. One test follows
 * accepted command lines; the other runs a table in which each entry must fail with the message
 * beside it.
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

  // Reuses o from the parse before: success overwrites the whole struct, so nothing carries over.
  // Options stand between the names here, and C-3 after "--" is still collected as an area.
  ASSERT_TRUE(ParseCommandLine({"-C", "work", "A", "--output", "out", "--format", "json,text",
                                "b_2", "--combine", "ALL", "--", "C-3"},
                               &o, &error))
      << error;
  EXPECT_EQ("work", o.dir);
  EXPECT_EQ("out", o.output);
  EXPECT_TRUE(o.formats.json && o.formats.text && !o.formats.csv && !o.formats.html);
  EXPECT_EQ((std::vector<std::string>{"A", "b_2", "C-3"}), o.areas);
  EXPECT_EQ("ALL", o.combine);

  ASSERT_TRUE(ParseCommandLine({"A", "--version"}, &o, &error));
  EXPECT_TRUE(o.version);
  // The unknown option goes unreported because the search for --help comes before options are
  // judged.
  ASSERT_TRUE(ParseCommandLine({"--bad", "--help"}, &o, &error));
  EXPECT_TRUE(o.help);
}

TEST(CommandLineTest, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // In the second entry csv is taken as the value of --format, which leaves no area; NINECHARS is
  // one character over the limit of eight.
  const Case cases[] = {
      {{}, "NO AREA GIVEN - SEE kestonr --help"},
      {{"--format", "csv"}, "NO AREA GIVEN - SEE kestonr --help"},
      {{"A", "-x"}, "UNKNOWN OPTION -x - SEE kestonr --help"},
      {{"A", "--output"}, "OPTION --output NEEDS A VALUE - SEE kestonr --help"},
      {{"A", "--format", "csv,pdf"},
       "UNKNOWN FORMAT \"pdf\" IN --format (text, csv, json, html) - SEE kestonr --help"},
      {{"A", "--format", ""},
       "UNKNOWN FORMAT \"\" IN --format (text, csv, json, html) - SEE kestonr --help"},
      {{"A", "NINECHARS"}, "INVALID SHORT NAME: NINECHARS - SEE kestonr --help"},
      {{"../A"}, "INVALID SHORT NAME: ../A - SEE kestonr --help"},
      {{"--combine", "ALL", "A"}, "--combine NEEDS TWO OR MORE AREAS - SEE kestonr --help"},
      {{"--combine", "A.B", "A", "B"},
       "INVALID SHORT NAME FOR --combine: A.B - SEE kestonr --help"},
      {{"--", "-A"}, "INVALID SHORT NAME: -A - SEE kestonr --help"},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(c.args, &o, &error)) << c.error;
    // One side is a std::string, so this compares the text and not the pointers.
    EXPECT_EQ(c.error, error);
  }
}

}  // namespace
}  // namespace report
