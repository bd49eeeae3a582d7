/*
 * Pins down how the command line is read, from joining and splitting the arguments to the request,
 * the parsed answers and the hint. The larger tests run tables of cases through one function and
 * print the input on failure, so a new rule usually needs just a new row. Expected messages are
 * compared in full, so a change of wording in the code must be made here too.
 */
#include "prep/args.h"

#include <gtest/gtest.h>

namespace prep {
namespace {

TEST(CommandTail, JoinsArgumentsDropsLeadingBlanksAndCapitalises) {
  EXPECT_EQ("7 REP7.PRT", CommandTail({"7", "rep7.prt"}));
  // The leading blanks go, the comma inside stays, and the bytes of the non-ASCII letter pass
  // through unchanged.
  EXPECT_EQ("7,REP Ä", CommandTail({"  7,rep", "Ä"}));  // only a-z change
  EXPECT_EQ("", CommandTail({}));
}

TEST(SplitTokens, BlanksAndCommasSeparate) {
  EXPECT_EQ((std::vector<std::string>{"7", "REP"}), SplitTokens(" ,7,,REP", 2));
  // The third token has no slot and is dropped.
  EXPECT_EQ((std::vector<std::string>{"7", "REP"}), SplitTokens("7 REP EXTRA", 2));
  // After the 7 only delimiters are left, so the second slot stays empty.
  EXPECT_EQ((std::vector<std::string>{"7", ""}), SplitTokens("7 , ,", 2));
  EXPECT_EQ((std::vector<std::string>{"", ""}), SplitTokens(" , ", 2));
}

// A lone comma after --help leaves the second token empty, so it still counts as the only token.
// Options are matched with case, which makes --Help unknown.
TEST(ReadRequest, OptionsAndUsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    Request request;
    const char* error;
  } cases[] = {
      {{}, Request::kPrepare, ""},
      {{"7", "rep"}, Request::kPrepare, ""},
      {{"-3", "rep"}, Request::kPrepare, ""},   // a negative model number
      {{"-3x", "rep"}, Request::kPrepare, ""},  // reading stops where the number does
      {{"-.5,rep"}, Request::kPrepare, ""},
      {{"abc", "rep"}, Request::kPrepare, ""},  // not a number: model 0
      {{"--help"}, Request::kHelp, ""},
      {{" --help", ","}, Request::kHelp, ""},
      {{"--version"}, Request::kVersion, ""},
      {{"-x"}, Request::kUsageError, "gtprep: unknown option -x (see gtprep --help)"},
      {{"-x,rep"}, Request::kUsageError, "gtprep: unknown option -x (see gtprep --help)"},
      {{"-E5", "rep"}, Request::kUsageError, "gtprep: unknown option -E5 (see gtprep --help)"},
      {{"-"}, Request::kUsageError, "gtprep: unknown option - (see gtprep --help)"},
      {{"--Help"}, Request::kUsageError, "gtprep: unknown option --Help (see gtprep --help)"},
      {{"--help", "rep"},
       Request::kUsageError,
       "gtprep: unexpected argument rep (see gtprep --help)"},
      {{"--version", "-x"},
       Request::kUsageError,
       "gtprep: unexpected argument -x (see gtprep --help)"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so the empty text expected for the other requests also shows
    // that they leave `err` alone.
    std::string error;
    EXPECT_EQ(c.request, ReadRequest(c.arguments, &error)) << CommandTail(c.arguments);
    EXPECT_EQ(c.error, error) << CommandTail(c.arguments);
  }
}

// The halves show the rounding to even: 7.5 gives 8 but 6.5 gives 6.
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
    // Stops at the first tail that fails to parse, since its answers would mean nothing.
    ASSERT_TRUE(ParseTail(c.tail, answers)) << c.tail;
    EXPECT_EQ(c.model, answers.model_number) << c.tail;
    EXPECT_EQ(c.report, answers.report_name) << c.tail;
  }
  TailAnswers answers;
  // One past the upper limit; 32767 is accepted in the table above.
  EXPECT_FALSE(ParseTail("32768 R", answers));
  EXPECT_FALSE(ParseTail("-32769 R", answers));
  // The exponent belongs to the number: were reading to stop at the E, this would be model 1 and
  // succeed.
  EXPECT_FALSE(ParseTail("1E10 R", answers));
}

// Several notes are joined by commas in a fixed order, first token before ignored ones, as "A B C"
// shows. "7.6,REP" gives no hint although it is rounded to 8, because the number fills its whole
// token.
TEST(TailHint, NamesWhatTheClassicReadingMadeOfASurprisingTail) {
  struct Case {
    const char* tail;
    const char* hint;
  } cases[] = {
      {"17 REP17.PRT", ""},
      {"7.6,REP", ""},  // a number throughout: rounded, as typed
      {"17", "gtprep: read as model 17, report \"\" (no report file name; see gtprep --help)"},
      {"A B C",
       "gtprep: read as model 0, report \"B\" (A is not a number, the tokens from C on are "
       "ignored; see gtprep --help)"},
      {"17X REP", "gtprep: read as model 17, report \"REP\" (17X read as 17; see gtprep --help)"},
      {"17 REP MORE",
       "gtprep: read as model 17, report \"REP\" (the tokens from MORE on are ignored; see gtprep "
       "--help)"},
      {"99999 REP", ""},  // Overflow ends the run: no hint before it
  };
  for (const Case& c : cases) EXPECT_EQ(c.hint, TailHint(c.tail)) << c.tail;
}

}  // namespace
}  // namespace prep
