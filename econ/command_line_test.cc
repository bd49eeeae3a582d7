/*
 * Runs ParseCommandLine on tables of argument lists: accepted lines are compared field by field,
 * refused ones by their exact message, and the two flags that need no area are tried alone. Each
 * case starts from a fresh Options and error, so nothing carries over between rows.
 */
#include "econ/command_line.h"

#include <gtest/gtest.h>

namespace econ {
namespace {

TEST(KestoneCommandLineParse, OperandsAndOptions) {
  struct Case {
    std::vector<std::string> args;
    std::string dir, deposits, scenario;
    std::vector<std::string> areas;
  };
  const Case cases[] = {
      {{"A"}, ".", "", "", {"A"}},
      {{"-C", "work", "A", "--deposits", "d.csv", "B"}, "work", "d.csv", "", {"A", "B"}},
      {{"s.toml", "A", "A", "B"}, ".", "", "s.toml", {"A", "B"}},  // once each
      {{"--", "-x"}, ".", "", "", {}},                             // then refused below
      {{"A", "--", "B"}, ".", "", "", {"A", "B"}},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    const bool ok = ParseCommandLine(c.args, &o, &error);
    // An empty area list marks a row that must be refused; its other columns are not compared.
    if (c.areas.empty()) {
      EXPECT_FALSE(ok);
      continue;
    }
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(c.dir, o.dir);
    EXPECT_EQ(c.deposits, o.deposits);
    EXPECT_EQ(c.scenario, o.scenario);
    EXPECT_EQ(c.areas, o.areas);
  }
}

TEST(KestoneCommandLineParse, OnlyTheFirstOperandCanBeAScenario) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // In the first row A uses up the first-operand place, so s.toml is checked as a short name; in
  // the -C rows an empty value is refused just like a missing one.
  const Case cases[] = {
      {{"A", "s.toml"}, "INVALID SHORT NAME: s.toml - SEE kestone --help"},
      {{".toml", "A"}, "INVALID SHORT NAME: .toml - SEE kestone --help"},
      {{"-C"}, "OPTION -C NEEDS A VALUE - SEE kestone --help"},
      {{"-C", "", "A"}, "OPTION -C NEEDS A VALUE - SEE kestone --help"},
      {{"--", "-x"}, "INVALID SHORT NAME: -x - SEE kestone --help"},
      {{"TOOLONGNAME"}, "INVALID SHORT NAME: TOOLONGNAME - SEE kestone --help"},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(c.args, &o, &error));
    EXPECT_EQ(c.error, error);
  }
}

TEST(KestoneCommandLineParse, HelpAndVersionNeedNoArea) {
  for (const char* flag : {"--help", "--version"}) {
    Options o;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({flag}, &o, &error)) << error;
    EXPECT_TRUE(o.help || o.version);
  }
}

}  // namespace
}  // namespace econ
