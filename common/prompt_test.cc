/*
 * Tests the parsers directly with answer lines, then the prompts through a console held in memory
 * that is given its answers beforehand. The parser tables compare the value only when the status
 * is kOk, since a refused line promises nothing about the output. The prompt tests check what was
 * written as well as what was returned, because the repeated prompt and its messages are part of
 * the behaviour. Each prompt test makes its own console, so no answers carry over.
 */
#include "common/prompt.h"

#include <gtest/gtest.h>

#include <string>

#include "common/failure.h"
#include "tests/support/memory_console.h"

namespace common {
namespace {

constexpr std::int64_t kLo16 = -32768, kHi16 = 32767;

// The line is a std::string because a row with a NUL byte needs an explicit length; a plain C
// string would end at that byte.
struct WholeCase {
  std::string line;
  ParseStatus status;
  std::int64_t value;  // when kOk
};

// Separates the two refusals: text that is no number asks for a redo, while a proper number beyond
// the limits overflows. The two longest rows stand on either side of the length limit: 254 blanks
// and a digit make 255 characters and pass, 256 blanks fail although a shorter blank line is 0.
TEST(ParseWholeItemsTest, OneSixteenBitNumber) {
  const WholeCase cases[] = {
      {"", ParseStatus::kOk, 0},
      {"   ", ParseStatus::kOk, 0},
      {"7", ParseStatus::kOk, 7},
      {" \t 7  ", ParseStatus::kOk, 7},
      {"2.5", ParseStatus::kOk, 2},
      {"3.5", ParseStatus::kOk, 4},
      {"-2.5", ParseStatus::kOk, -2},
      {"2.5000001", ParseStatus::kOk, 3},
      {"+5", ParseStatus::kOk, 5},
      {"1.5D2", ParseStatus::kOk, 150},
      {"1.5d2", ParseStatus::kOk, 150},
      {"1.5e+2", ParseStatus::kOk, 150},
      {".5", ParseStatus::kOk, 0},
      {"-.25E1", ParseStatus::kOk, -2},
      {"5.", ParseStatus::kOk, 5},
      {"-32768", ParseStatus::kOk, -32768},
      {"32767", ParseStatus::kOk, 32767},
      {"-32768.5", ParseStatus::kOk, -32768},
      {"32767.5", ParseStatus::kOverflow, 0},
      {"40000", ParseStatus::kOverflow, 0},
      {"-40000", ParseStatus::kOverflow, 0},
      {"1E39", ParseStatus::kOverflow, 0},
      {"12X", ParseStatus::kRedo, 0},
      {"ABC", ParseStatus::kRedo, 0},
      {"nan", ParseStatus::kRedo, 0},
      {"inf", ParseStatus::kRedo, 0},
      {"-inf", ParseStatus::kRedo, 0},
      {"0x10", ParseStatus::kRedo, 0},
      {"1e", ParseStatus::kRedo, 0},
      {"1 2", ParseStatus::kRedo, 0},
      {"7\t", ParseStatus::kRedo, 0},  // only blanks may follow the number
      {"+", ParseStatus::kRedo, 0},
      {".", ParseStatus::kRedo, 0},
      {"7,", ParseStatus::kRedo, 0},  // a comma after the last item
      {std::string("7\0", 2), ParseStatus::kRedo, 0},
      {std::string(256, ' '), ParseStatus::kRedo, 0},
      {std::string(254, ' ') + "5", ParseStatus::kOk, 5},
  };
  for (const WholeCase& c : cases) {
    std::vector<std::int64_t> values;
    EXPECT_EQ(c.status, ParseWholeItems(c.line, 1, kLo16, kHi16, values)) << "'" << c.line << "'";
    if (c.status == ParseStatus::kOk) {
      ASSERT_EQ(1u, values.size()) << c.line;
      EXPECT_EQ(c.value, values[0]) << "'" << c.line << "'";
    }
  }
}

// One vector serves all the calls, which also shows that results of an earlier call are cleared.
TEST(ParseWholeItemsTest, ThreeNumbers) {
  std::vector<std::int64_t> v;
  EXPECT_EQ(ParseStatus::kRedo, ParseWholeItems("1,2", 3, kLo16, kHi16, v));
  EXPECT_EQ(ParseStatus::kRedo, ParseWholeItems("1,2,3,4", 3, kLo16, kHi16, v));
  EXPECT_EQ(ParseStatus::kRedo, ParseWholeItems("1,2,3,", 3, kLo16, kHi16, v));
  // The empty line supplies one item, 0, and then runs out; with a count of 1 the same line is
  // accepted.
  EXPECT_EQ(ParseStatus::kRedo, ParseWholeItems("", 3, kLo16, kHi16, v));
  EXPECT_EQ(ParseStatus::kRedo, ParseWholeItems("1,X,3", 3, kLo16, kHi16, v));
  // Parsing stops at the second item, so the third is not looked at.
  EXPECT_EQ(ParseStatus::kOverflow, ParseWholeItems("1,40000,3", 3, kLo16, kHi16, v));
  ASSERT_EQ(ParseStatus::kOk, ParseWholeItems(" 1 , 2 , 3 ", 3, kLo16, kHi16, v));
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
  EXPECT_EQ((std::vector<std::int64_t>{1, 2, 3}), v);
  // An empty item between commas is 0, just like a blank line for a single number.
  ASSERT_EQ(ParseStatus::kOk, ParseWholeItems("1,,3", 3, kLo16, kHi16, v));
  EXPECT_EQ((std::vector<std::int64_t>{1, 0, 3}), v);
  ASSERT_EQ(ParseStatus::kOk, ParseWholeItems("1,2,4,6,9", 5, kLo16, kHi16, v));
  EXPECT_EQ((std::vector<std::int64_t>{1, 2, 4, 6, 9}), v);
}

TEST(ParseWholeItemsTest, ThirtyTwoBitRange) {
  std::vector<std::int64_t> v;
  // The minus sign is applied to 2147483648, which does not fit a 32-bit int, hence the suffix.
  const std::int64_t lo = -2147483648LL, hi = 2147483647LL;
  ASSERT_EQ(ParseStatus::kOk, ParseWholeItems("2147483647", 1, lo, hi, v));
  EXPECT_EQ(2147483647, v[0]);
  ASSERT_EQ(ParseStatus::kOk, ParseWholeItems("-2147483648", 1, lo, hi, v));
  EXPECT_EQ(lo, v[0]);
  EXPECT_EQ(ParseStatus::kOverflow, ParseWholeItems("2147483648", 1, lo, hi, v));
  ASSERT_EQ(ParseStatus::kOk, ParseWholeItems("40000", 1, lo, hi, v));
  EXPECT_EQ(40000, v[0]);
}

// Covers the two forms of a text item. Unquoted text loses its outer blanks and may hold no comma;
// quoted text keeps both, and only blanks may follow its closing quote. An unclosed quote takes
// the rest of the line, commas included.
TEST(ParseTextItemTest, Cases) {
  struct TextCase {
    std::string line;
    ParseStatus status;
    std::string value;
  };
  const TextCase cases[] = {
      {"", ParseStatus::kOk, ""},
      {"   ", ParseStatus::kOk, ""},
      {"  abc  ", ParseStatus::kOk, "abc"},
      {"\tabc", ParseStatus::kOk, "abc"},
      {"a b", ParseStatus::kOk, "a b"},
      {"a,b", ParseStatus::kRedo, ""},
      {"abc,", ParseStatus::kRedo, ""},
      {"\"a, b\"", ParseStatus::kOk, "a, b"},
      {"  \"  x  \"  ", ParseStatus::kOk, "  x  "},
      {"\"TEST TRACT, NORTH BLOCK\"", ParseStatus::kOk, "TEST TRACT, NORTH BLOCK"},
      {"\"abc\"x", ParseStatus::kRedo, ""},
      {"\"abc\",x", ParseStatus::kRedo, ""},
      {"\"open, to the end", ParseStatus::kOk, "open, to the end"},
      {std::string("a\0b", 3), ParseStatus::kRedo, ""},
      {std::string(256, 'x'), ParseStatus::kRedo, ""},
      {std::string(255, 'x'), ParseStatus::kOk, std::string(255, 'x')},
  };
  for (const TextCase& c : cases) {
    std::string value;
    EXPECT_EQ(c.status, ParseTextItem(c.line, value)) << "'" << c.line << "'";
    if (c.status == ParseStatus::kOk) {
      EXPECT_EQ(c.value, value) << "'" << c.line << "'";
    }
  }
}

TEST(PromptTest, RejectionsRepeatThePrompt) {
  support::MemoryConsole con;
  con.Script({"40000", "ABC", "7"});
  EXPECT_EQ(7, PromptInt16(con, "CHOICE: "));
  // Of the two line ends after a refused answer, the first comes from Ask and the second from
  // Reject, which leaves the empty line. Only the out-of-range answer gets "Overflow".
  EXPECT_EQ(
      "CHOICE: 40000\n\nOverflow\nRedo from start\n"
      "CHOICE: ABC\n\nRedo from start\n"
      "CHOICE: 7\n",
      con.transcript());
}

TEST(PromptTest, QuestionMarkAndStayOnLine) {
  support::MemoryConsole con;
  con.Script({"DEMO"});
  // The caller writes the label itself and passes an empty text, so the prompt adds only "? ".
  con.Write("NAME: ");
  EXPECT_EQ("DEMO", PromptText(con, "", {.question_mark = true, .stay_on_line = true}));
  EXPECT_EQ("NAME: ? DEMO", con.transcript());
  EXPECT_EQ("NAME: ? DEMO", con.TextAt(1, 1, 12));
  // The label, the question mark and the answer take 6 + 2 + 4 = 12 columns, so the cursor is in
  // column 13, still in row 1.
  EXPECT_EQ(13, con.col());
  EXPECT_EQ(1, con.row());
}

TEST(PromptTest, ListAndThirtyTwoBit) {
  support::MemoryConsole con;
  // The first line has two items where three are wanted, so it is refused once and the second line
  // answers the same prompt. The last line is left for the 32-bit prompt.
  con.Script({"1,2", "1,3,8", "12345"});
  EXPECT_EQ((std::vector<std::int16_t>{1, 3, 8}), PromptInt16List(con, "", 3, {true, false}));
  EXPECT_EQ(1, con.Count("Redo from start"));
  EXPECT_EQ(12345, PromptInt32(con, "SEED: "));
}

TEST(PromptTest, TextWithCommaRefusedUnlessQuoted) {
  support::MemoryConsole con;
  // The same text twice: the bare comma is refused, and the quoted form is returned without its
  // quotes.
  con.Script({"SMITH, J", "\"SMITH, J\""});
  EXPECT_EQ("SMITH, J", PromptText(con, "REQUESTED BY: "));
  EXPECT_EQ(1, con.Count("Redo from start"));
}

TEST(PromptTest, EndOfInputEndsTheProgram) {
  support::MemoryConsole con;
  // No answers are scripted, so the first read already meets the end of input.
  con.set_end_when_dry(true);
  // Caught by hand because the status and the message are checked too, which EXPECT_THROW alone
  // would not do.
  try {
    PromptInt16(con, "CHOICE: ");
    FAIL() << "no ProgramEnd";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(1, end.status);
    EXPECT_STREQ("END OF INPUT", end.what());
  }
  EXPECT_THROW(PromptText(con, ""), ProgramEnd);
  EXPECT_THROW(WaitKeyOrEnd(con), ProgramEnd);
}

}  // namespace
}  // namespace common
