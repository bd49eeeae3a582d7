/*
 * Drives the start of an area through scripted answers and checks the screen, the program state
 * and the two files it leaves: the totals file, NAME.TOT, and the main file, NAME. The answers are
 * consumed in the order of the questions: short name, iterations, requester, full name. A refused
 * answer takes one more from the script, which is how the tests count repeated questions. The
 * short-name rules and the listing of totals files are also tested directly, on temporary folders.
 */
#include "assess/area.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "assess/test_fixture.h"
#include "common/clock.h"
#include "tests/support/memory_console.h"
#include "tests/support/temp_dir.h"

namespace assess {
namespace {

class AreaTest : public KestonbTest {
 protected:
  // Starts area A with `iterations` typed, requester R and full name F.
  void Start(std::string_view iterations) {
    // The script must be used up exactly: an answer left over would mean that a question was
    // skipped.
    con_.Script({"A", iterations, "R", "F"});
    StartArea(program_, env_);
    EXPECT_EQ(0u, con_.remaining());
  }
};

TEST_F(AreaTest, IterationAnswers) {
  struct Case {
    const char* answer;
    int iterations;
    const char* message;  // nullptr: none
  };
  // A blank answer gives the default without a message. Other answers are read as a number,
  // rounded to an integer with halves going to the even one (2.5 to 2, 3.5 to 4, 4999.5 to 5000),
  // then held to 1 through 4999. The message appears only when that limit changes the value, so
  // 12X passes silently as 12, while ABC ends as 1 with the message.
  const Case cases[] = {
      {"10", 10, nullptr},
      {"", 4999, nullptr},
      {"   ", 4999, nullptr},
      {"4999", 4999, nullptr},
      {"5000", 4999, "NUMBER OF ITERATIONS WILL BE SET TO 4999"},
      {"32767", 4999, "NUMBER OF ITERATIONS WILL BE SET TO 4999"},
      {"40000", 4999, "NUMBER OF ITERATIONS WILL BE SET TO 4999"},
      {"1E39", 4999, "NUMBER OF ITERATIONS WILL BE SET TO 4999"},
      {"1E30", 4999, "NUMBER OF ITERATIONS WILL BE SET TO 4999"},  // a float beyond any integer
      {"-1E30", 1, "NUMBER OF ITERATIONS WILL BE SET TO 1"},
      {"4999.5", 4999, "NUMBER OF ITERATIONS WILL BE SET TO 4999"},  // rounds to 5000
      {"-40000", 1, "NUMBER OF ITERATIONS WILL BE SET TO 1"},
      {"-1E39", 1, "NUMBER OF ITERATIONS WILL BE SET TO 1"},
      {"-3", 1, "NUMBER OF ITERATIONS WILL BE SET TO 1"},
      {"0", 1, "NUMBER OF ITERATIONS WILL BE SET TO 1"},
      {"ABC", 1, "NUMBER OF ITERATIONS WILL BE SET TO 1"},
      {"0.4", 1, "NUMBER OF ITERATIONS WILL BE SET TO 1"},
      {"2.5", 2, nullptr},
      {"3.5", 4, nullptr},
      {"12X", 12, nullptr},  // the number the text begins with
      {"1.5D1", 15, nullptr},
  };
  for (const Case& c : cases) {
    con_.ClearTranscript();
    Start(c.answer);
    EXPECT_EQ(c.iterations, program_.area.iterations) << c.answer;
    // The totals file has one block of 184 bytes more than there are iterations: 10 give 184 * 11
    // = 2024 bytes, 4999 give 920000.
    EXPECT_EQ(184u * static_cast<unsigned>(c.iterations + 1), dir_.Read("A.TOT").size())
        << c.answer;
    const int expected = c.message ? 1 : 0;
    EXPECT_EQ(expected, con_.Count("NUMBER OF ITERATIONS WILL BE SET TO")) << c.answer;
    if (c.message) {
      EXPECT_TRUE(con_.Contains(std::string(c.message) + "\n")) << c.answer;
    }
    // A start overwrites an existing totals file in place and does not shorten it. Without the
    // removal, the 920000 bytes of a 4999 case would still be there when a later case expects 368
    // bytes for one iteration.
    std::remove(dir_.File("A.TOT").c_str());
  }
}

TEST_F(AreaTest, BadShortNamesAreAskedAgain) {
  ASSERT_EQ(0, mkdir(dir_.File("SUB").c_str(), 0755));
  ASSERT_EQ(0, mkdir(dir_.File("T.TOT").c_str(), 0755));
  // Ten names are refused before good_N-1, hence ten messages and eleven prompts. SUB fails
  // because a folder has that name, T because T.TOT is a folder. The quotes around A,B keep the
  // comma inside one answer, so that it reaches the name check.
  con_.Script({"..", "a/b", " ", "ABCDEFGHI", "-x", "SUB", "T", "A.B", "A B", "\"A,B\"", "good_N-1",
               "10", "R", "F"});
  StartArea(program_, env_);
  EXPECT_EQ(10, con_.Count(kInvalidShortName));
  EXPECT_EQ(11, con_.Count("PLEASE ENTER A SHORT NAME FOR THE AREA: ? "));
  EXPECT_EQ("good_N-1", program_.area.short_name);  // kept exactly as typed
  EXPECT_TRUE(dir_.Exists("good_N-1.TOT"));
  EXPECT_TRUE(dir_.Exists("good_N-1"));
}

TEST(ShortNameTest, Rules) {
  support::TempDir dir;
  EXPECT_TRUE(IsValidShortName("A", dir.path()));
  EXPECT_TRUE(IsValidShortName("12345678", dir.path()));
  EXPECT_TRUE(IsValidShortName("a-_Z9", dir.path()));
  EXPECT_FALSE(IsValidShortName("", dir.path()));
  // Nine characters, one more than the longest name allowed.
  EXPECT_FALSE(IsValidShortName("123456789", dir.path()));
  EXPECT_FALSE(IsValidShortName("-A", dir.path()));
  EXPECT_FALSE(IsValidShortName(".", dir.path()));
  EXPECT_FALSE(IsValidShortName("A.TOT", dir.path()));
  EXPECT_FALSE(IsValidShortName("\xC3\x84", dir.path()));
  dir.Write("FILE", "x");  // a plain file of that name is fine: it is replaced
  EXPECT_TRUE(IsValidShortName("FILE", dir.path()));
}

TEST_F(AreaTest, DialogueOnTheScreen) {
  con_.Script({"DEMO", "60", "A. ASSESSOR", "\"TEST TRACT, NORTH BLOCK\""});
  StartArea(program_, env_);
  // The short-name prompt at row 25, column 1, as it stood at the first answer.
  EXPECT_EQ("PLEASE ENTER A SHORT NAME FOR THE AREA: ? ", con_.SnapshotText(0, 25, 1, 42));
  EXPECT_EQ(0u, con_.SnapshotRow(0, 1).find(dir_.path() + " ")) << con_.SnapshotRow(0, 1);
  // The iterations line continues after the answer: it does not fit, so it
  // starts a new line.
  EXPECT_TRUE(con_.Contains(
      "PLEASE ENTER A SHORT NAME FOR THE AREA: ? DEMOENTER NUMBER OF ITERATIONS ( < 5000 ), OR "
      "RETURN FOR DEFAULT 4999\n? 60\nCREATING TOTALS FILE FOR ASSESSMENT AREA\n"
      "PLEASE TYPE INITIAL INFORMATION FOR HEADER PAGE\n"
      "REQUESTED BY: A. ASSESSOR\n"
      "FULL NAME OF THE ASSESSMENT AREA: \"TEST TRACT, NORTH BLOCK\"\n"))
      << con_.transcript();
  // The prompt and DEMO fill 46 columns and this text needs 65 more. The screen moves it to a new
  // row, though the transcript above shows no line break there.
  EXPECT_EQ("ENTER NUMBER OF ITERATIONS ( < 5000 ), OR RETURN FOR DEFAULT 4999",
            con_.SnapshotText(1, 24, 1, 65));
  EXPECT_EQ("DEMO", program_.area.short_name);
  EXPECT_EQ(60, program_.area.iterations);
  EXPECT_EQ("A. ASSESSOR", program_.area.requester);
  // The quotes are echoed on the screen but are not part of the stored name.
  EXPECT_EQ("TEST TRACT, NORTH BLOCK", program_.area.area_name);
  EXPECT_EQ("03-03-1994", program_.area.request_date);
  EXPECT_EQ("A. ASSESSOR\r\nTEST TRACT, NORTH BLOCK\r\n03-03-1994\r\n", dir_.Read("DEMO"));
}

TEST_F(AreaTest, RequesterWithACommaIsRefusedUnlessQuoted) {
  // Each unquoted comma costs one extra answer: the question is asked again and the quoted form is
  // taken.
  con_.Script({"A", "10", "SMITH, J", "\"SMITH, J\"", "NORTH, SOUTH", "\"NORTH, SOUTH\""});
  StartArea(program_, env_);
  EXPECT_EQ(2, con_.Count("Redo from start"));
  EXPECT_EQ(2, con_.Count("REQUESTED BY: "));
  EXPECT_EQ("SMITH, J", program_.area.requester);
  EXPECT_EQ("NORTH, SOUTH", program_.area.area_name);
}

TEST_F(AreaTest, FilesOfTenIterations) {
  Start("10");
  EXPECT_EQ(std::string(2024, '\0'), dir_.Read("A.TOT"));
  EXPECT_EQ("R\r\nF\r\n03-03-1994\r\n", dir_.Read("A"));
}

TEST_F(AreaTest, StartingAgainZeroesTheTotalsInPlaceAndReplacesTheMainFile) {
  dir_.Write("A.TOT", std::string(20 * 184, '\x41'));
  dir_.Write("A", "old main file, longer than the new one\r\n");
  Start("10");
  // Ten iterations zero the first 11 blocks, 2024 bytes; the other 9 of the 20 old blocks keep
  // their bytes. The main file, in contrast, is replaced whole, with no tail of the longer old
  // text.
  EXPECT_EQ(std::string(2024, '\0') + std::string(9 * 184, '\x41'), dir_.Read("A.TOT"));
  EXPECT_EQ("R\r\nF\r\n03-03-1994\r\n", dir_.Read("A"));
}

TEST_F(AreaTest, ResetsTheAreaTotalsAndTheGenerator) {
  program_.counts.area_prob.fill(0.25f);
  program_.counts.area_freq.fill(3);
  program_.counts.model_freq.fill(4);
  program_.generator = 12345;
  program_.run_to_add = true;
  program_.run.model_number = 7;
  Start("10");
  // Before any run is added, all ten iterations count as having zero deposits, so count 0 has
  // probability 1 and frequency 10.
  EXPECT_EQ(1.0f, program_.counts.area_prob[0]);
  EXPECT_EQ(10, program_.counts.area_freq[0]);
  for (int n = 1; n < kCounts; ++n) {
    EXPECT_EQ(0.0f, program_.counts.area_prob[n]) << n;
    EXPECT_EQ(0, program_.counts.area_freq[n]) << n;
  }
  for (int n = 0; n < kCounts; ++n) EXPECT_EQ(0, program_.counts.model_freq[n]) << n;
  // Zero matters to batch plans: PlanRunner passes the plan's seed to a run only while the
  // generator is 0.
  EXPECT_EQ(0, program_.generator);
  EXPECT_FALSE(program_.run_to_add);
  EXPECT_EQ(7, program_.run.model_number);  // not reset
}

TEST(TotalsListingTest, EntriesSideBySide) {
  support::TempDir dir;
  for (const char* name : {"E.TOT", "A.TOT", "LONGNAME.TOT", "b.tot", "C.TOT", "X.PRT"}) {
    dir.Write(name, "");
  }
  const std::vector<std::string> lines = TotalsListing(dir.path());
  ASSERT_EQ(4u, lines.size());
  EXPECT_EQ(dir.path(), lines[0]);
  // Each entry takes 18 columns: the name padded to 8, the extension, six spaces; four entries
  // make a line. Upper case sorts before lower case, so b.tot comes last. The extension matches in
  // either case, and X.PRT is left out.
  EXPECT_EQ("A       .TOT      C       .TOT      E       .TOT      LONGNAME.TOT      ", lines[1]);
  EXPECT_EQ("b       .tot      ", lines[2]);
  // " <digits> Bytes free"
  ASSERT_GT(lines[3].size(), 12u);
  EXPECT_EQ(' ', lines[3][0]);
  EXPECT_EQ(" Bytes free", lines[3].substr(lines[3].size() - 11));
  // What lies between the leading space and the 11 characters of the ending must be digits only.
  EXPECT_EQ(std::string::npos,
            lines[3].substr(1, lines[3].size() - 12).find_first_not_of("0123456789"));
}

TEST(TotalsListingTest, NoTotalsFilesStopsAfterTheFolderLine) {
  support::TempDir dir;
  dir.Write("X.PRT", "");
  // With nothing to list, the line of free bytes is left out too.
  EXPECT_EQ(std::vector<std::string>{dir.path()}, TotalsListing(dir.path()));
}

TEST(TotalsListingTest, UnreadableFolderStopsAfterTheFolderLine) {
  support::TempDir dir;
  // The folder was never created; the result is the one line, not an error.
  EXPECT_EQ(1u, TotalsListing(dir.File("missing")).size());
}

}  // namespace
}  // namespace assess
