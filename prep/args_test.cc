#include "prep/args.h"

#include <gtest/gtest.h>

namespace prep {
namespace {

TEST(CommandTail, JoinsArgumentsDropsLeadingBlanksAndCapitalises) {
  EXPECT_EQ("7 REP7.PRT", CommandTail({"7", "rep7.prt"}));
  EXPECT_EQ("7,REP Ä", CommandTail({"  7,rep", "Ä"}));  // only a-z change
  EXPECT_EQ("", CommandTail({}));
}

TEST(SplitTokens, BlanksAndCommasSeparate) {
  EXPECT_EQ((std::vector<std::string>{"7", "REP"}), SplitTokens(" ,7,,REP", 2));
  EXPECT_EQ((std::vector<std::string>{"7", "REP"}), SplitTokens("7 REP EXTRA", 2));
  EXPECT_EQ((std::vector<std::string>{"7", ""}), SplitTokens("7 , ,", 2));
  EXPECT_EQ((std::vector<std::string>{"", ""}), SplitTokens(" , ", 2));
}

TEST(ParseTail, ModelNumberAndReportName) {
  struct Case {
    const char* tail;
    int model;
    const char* report;
  } cases[] = {
      {"7 REP7.PRT", 7, "REP7.PRT"},
      {" ,7,,REP", 7, "REP"},
      {"7.5 R", 8, "R"},
      {"6.5 R", 6, "R"},
      {"-3 R", -3, "R"},
      {"ABC R", 0, "R"},   // not a number: model 0
      {"12X R", 12, "R"},  // reading stops where the number does
      {"12", 12, ""},      // one token: no report name
      {"32767 R", 32767, "R"},
  };
  for (const Case& c : cases) {
    TailAnswers answers;
    ASSERT_TRUE(ParseTail(c.tail, answers)) << c.tail;
    EXPECT_EQ(c.model, answers.model_number) << c.tail;
    EXPECT_EQ(c.report, answers.report_name) << c.tail;
  }
  TailAnswers answers;
  EXPECT_FALSE(ParseTail("32768 R", answers));
  EXPECT_FALSE(ParseTail("-32769 R", answers));
  EXPECT_FALSE(ParseTail("1E10 R", answers));
}

}  // namespace
}  // namespace prep
