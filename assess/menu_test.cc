/*
 * Drives the disclaimer, the menu and the menu loop with scripted answers on an in-memory console,
 * then reads the screen back by row and column. Screens that a later clear wipes out are checked
 * through snapshots, which the console keeps from the moments it waited for input. Each script
 * must end in option 8, or run into the end of input, because the loop has no other way out. File
 * effects are checked in a temporary directory, or through the log of an in-memory file system
 * where the order of removals matters.
 */
#include "assess/menu.h"

#include <gtest/gtest.h>

#include "assess/app.h"
#include "assess/test_fixture.h"
#include "common/clock.h"
#include "common/failure.h"
#include "tests/support/memory_console.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/temp_dir.h"

namespace assess {
namespace {

const char* const kTopLeft = "\u2554";
const char* const kTopRight = "\u2557";
const char* const kBottomLeft = "\u255A";
const char* const kBottomRight = "\u255D";
const char* const kVertical = "\u2551";
const char* const kHorizontal = "\u2550";

// Takes a string, not a char, because a frame character is several bytes long in UTF-8.
std::string Repeat(const char* s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class MenuTest : public KestonbTest {};

// `text_row`: a row whose text runs over the right side (the disclaimer's
// second line reaches column 77).
void ExpectFrame(const support::MemoryConsole& con, int text_row = 0) {
  EXPECT_EQ(kTopLeft, con.TextAt(2, 5, 1));
  EXPECT_EQ(kTopRight, con.TextAt(2, 75, 1));
  EXPECT_EQ(kBottomLeft, con.TextAt(24, 5, 1));
  EXPECT_EQ(kBottomRight, con.TextAt(24, 75, 1));
  // The horizontal sides are 69 characters, columns 6 to 74.
  EXPECT_EQ(Repeat(kHorizontal, 69), con.TextAt(2, 6, 69));
  EXPECT_EQ(Repeat(kHorizontal, 69), con.TextAt(24, 6, 69));
  for (int row = 3; row <= 23; ++row) {
    EXPECT_EQ(kVertical, con.TextAt(row, 5, 1)) << row;
    // Only the right side is skipped on that row; the left side must still be intact.
    if (row != text_row) {
      EXPECT_EQ(kVertical, con.TextAt(row, 75, 1)) << row;
    }
  }
  // The cells just outside two opposite corners must be blank, which catches a frame drawn one row
  // or column too large.
  EXPECT_EQ(" ", con.TextAt(2, 4, 1));
  EXPECT_EQ(" ", con.TextAt(2, 76, 1));
  EXPECT_EQ(" ", con.TextAt(1, 5, 1));
  EXPECT_EQ(" ", con.TextAt(25, 5, 1));
}

TEST_F(MenuTest, DisclaimerScreen) {
  ShowDisclaimer(env_);
  ExpectFrame(con_, 22);
  // The text has 68 characters from column 10 and so ends in column 77. It is written after the
  // frame and replaces the side at column 75 with an "s".
  EXPECT_EQ("ess, ", con_.TextAt(22, 73, 5));
  EXPECT_EQ("          K  E  S  T  O  N  ", con_.TextAt(6, 23, 28));
  EXPECT_EQ("      Norvale", con_.TextAt(16, 23, 13));
  EXPECT_EQ("           DISCLAIMER          ", con_.TextAt(19, 23, 31));
  EXPECT_EQ("Although program tests have been made, no guarantee (expressed",
            con_.TextAt(21, 10, 62));
  EXPECT_EQ("or implied) is made by the author; regarding; program; correctness, ",
            con_.TextAt(22, 10, 68));
  EXPECT_EQ("accuracy, or proper execution on all; computer; systems.; ", con_.TextAt(23, 10, 58));
  EXPECT_EQ(15, con_.foreground());
  EXPECT_EQ(1, con_.background());
  EXPECT_EQ(std::vector<int>{2}, con_.pauses());
  EXPECT_EQ(0, con_.bells());
}

TEST_F(MenuTest, ColoursFallBackToGreyOnBlack) {
  // Makes the first SetColors call in ShowDisclaimer fail, so that the second pair is set.
  con_.RefuseColors(15, 1);
  ShowDisclaimer(env_);
  EXPECT_EQ(7, con_.foreground());
  EXPECT_EQ(0, con_.background());
}

TEST_F(MenuTest, MenuScreen) {
  program_.area.short_name = "AREA1";
  program_.area.area_name = "FULL NAME";
  program_.area.requester = "R. SMITH";
  DrawMenu(program_, con_);
  ExpectFrame(con_);
  // The blank at the end of the expected text shows that nothing follows the name; the checks
  // below use the same device.
  EXPECT_EQ("AREA1 ", con_.TextAt(3, 40, 6));
  EXPECT_EQ("FULL NAME ", con_.TextAt(4, 40, 10));
  EXPECT_EQ("R. SMITH ", con_.TextAt(5, 40, 9));
  EXPECT_EQ("  K  E  S  T  O  N ", con_.TextAt(7, 10, 19));
  const char* const rows[] = {
      "  1  -  START ASSESSMENT FOR A NEW AREA",
      "  2  -  RUN A MODEL",
      "  3  -  PRINT MODEL RESULTS",
      "  4  -  ADD THE RESULTS OF A MODEL TO TOTALS FOR THE AREA",
      "  5  -  PRINT AREA TOTALS (AS CREATED IN OPTION 4)",
      "  6  -  PRINT A LIST OF ALL MODELS",
      "  7  -  ISSUE DOS COMMANDS AND STAY IN; KESTONB; ",
      "  8  -  EXIT TO DOS",
  };
  for (int i = 0; i < 8; ++i) {
    const std::string text = rows[i];
    EXPECT_EQ(text + " ", con_.TextAt(10 + i, 10, static_cast<int>(text.size()) + 1)) << i;
    // Columns 6 to 9, between the frame and the option text, stay empty.
    EXPECT_EQ("    ", con_.TextAt(10 + i, 6, 4));
  }
}

// Area texts from a handed-over record with terminal controls: shown escaped.
TEST_F(MenuTest, AreaTextsShowTheirControlCharactersEscaped) {
  program_.area.short_name = "AREA1";
  program_.area.area_name = "N\x1B[2J";
  program_.area.requester = "R\x07\r";
  DrawMenu(program_, con_);
  EXPECT_EQ("N\\u001B[2J ", con_.TextAt(4, 40, 11));
  EXPECT_EQ("R\\u0007\\r ", con_.TextAt(5, 40, 10));
}

TEST_F(MenuTest, PromptAtRowTwentyAndExit) {
  dir_.Write("AREA1.SCR", "x");
  dir_.Write("AREA1.TOT", "y");
  program_.area.short_name = "AREA1";
  con_.Script({"8"});
  MenuLoop(program_, env_);
  // One answer was read, so there is one snapshot: the menu as it stood at the prompt.
  ASSERT_EQ(1u, con_.snapshots());
  EXPECT_EQ("  ENTER CHOICE BY NUMBER: ", con_.SnapshotText(0, 20, 10, 26));
  // The prompt fills columns 10 to 35, so the answer would begin at column 36.
  EXPECT_EQ(std::string(8, ' '), con_.SnapshotText(0, 20, 36, 8));
  EXPECT_EQ("AREA1", con_.SnapshotText(0, 3, 40, 5));
  // The exit deletes the scratch file only, and clears the screen.
  EXPECT_FALSE(dir_.Exists("AREA1.SCR"));
  EXPECT_TRUE(dir_.Exists("AREA1.TOT"));
  EXPECT_EQ(std::string(80, ' '), con_.Row(20));
}

// The first pass has no name from which to form a scratch file name; the second has one whose file
// does not exist. Neither may disturb the exit.
TEST_F(MenuTest, ExitWithoutScratchFileOrShortName) {
  con_.Script({"8"});
  MenuLoop(program_, env_);
  program_.area.short_name = "NOSCR";
  con_.Script({"8"});
  MenuLoop(program_, env_);
  EXPECT_EQ(0, con_.bells());
}

// The exit removes the scratch file of every area started and of the short
// name held, each once, and nothing else.
TEST_F(MenuTest, ExitRemovesEachScratchFileOnce) {
  struct Case {
    const char* short_name;
    std::vector<std::string> started;
    std::vector<std::string> removed;
  };
  // The order of removal shows both paths of the exit. A held name that is not in the started list
  // goes first, as C does before A; one that is in the list is left to the list's own pass, so A
  // is not removed twice.
  const Case cases[] = {
      {"", {}, {}},
      {"A", {}, {"remove area/A.SCR"}},
      {"A", {"A.SCR"}, {"remove area/A.SCR"}},
      {"B", {"A.SCR", "B.SCR"}, {"remove area/A.SCR", "remove area/B.SCR"}},
      {"C", {"A.SCR"}, {"remove area/C.SCR", "remove area/A.SCR"}},
  };
  for (const Case& c : cases) {
    // A fresh file system for each case keeps the log free of earlier removals.
    support::MemoryFileSystem fs;
    fs.Put("area/A.SCR", "a");
    fs.Put("area/B.SCR", "b");
    fs.Put("area/C.SCR", "c");
    fs.Put("area/A.TOT", "t");
    Program program;
    program.area.short_name = c.short_name;
    program.scratch_files = c.started;
    Env env{con_, clock_, "area", "", fs};
    con_.Script({"8"});
    MenuLoop(program, env);
    EXPECT_EQ(c.removed, fs.log()) << c.short_name;
    EXPECT_TRUE(fs.Has("area/A.TOT")) << c.short_name;
  }
}

TEST_F(MenuTest, OtherChoicesSoundTheBellAndRedraw) {
  // An empty answer reaches the menu's default branch like any number outside 1 to 8: it rings the
  // bell and is not asked again by the prompt. 32767 is the largest value the 16-bit prompt can
  // return.
  con_.Script({"", "0", "9", "-1", "32767", "8"});
  MenuLoop(program_, env_);
  EXPECT_EQ(5, con_.bells());
  EXPECT_EQ(6, con_.clears() - 1);  // six menu drawings, then the exit's clear
  EXPECT_EQ(0, con_.Count("Redo from start"));
}

TEST_F(MenuTest, UnreadableChoicesAreAskedAgain) {
  con_.Script({"X", "40000", "8"});
  MenuLoop(program_, env_);
  // 40000 does not fit in 16 bits and brings up both messages, while X brings up only this one.
  // The prompt deals with them itself, so the menu never sees a choice and no bell sounds.
  EXPECT_EQ(2, con_.Count("Redo from start"));
  EXPECT_EQ(1, con_.Count("Overflow"));
  EXPECT_EQ(0, con_.bells());
}

TEST_F(MenuTest, AreaOptionsRefusedUntilAnAreaIsStarted) {
  program_.area.short_name = "AREA1";  // from the command line: no area yet
  // Each "k" answers the key wait of the refusal screen before the menu is drawn again.
  con_.Script({"2", "k", "3", "k", "4", "k", "5", "k", "8"});
  MenuLoop(program_, env_);
  EXPECT_EQ(4, con_.Count("You must START an area before using; options; 2 - 6; "));
  // The refusal screen, as it stood at its key wait.
  EXPECT_EQ("You must START an area before using; options; 2 - 6; ",
            con_.SnapshotText(1, 1, 1, 53));
  EXPECT_EQ("Press any key to continue. ", con_.SnapshotText(1, 24, 1, 27));
  // The directory holds no record for AREA1, so MenuLoop adds no line about resuming it, and the
  // menu's frame is gone from this row.
  EXPECT_EQ(std::string(80, ' '), con_.SnapshotRow(1, 2));
  EXPECT_EQ(std::string(80, ' '), con_.SnapshotRow(1, 25));
  EXPECT_EQ(0, con_.bells());
  // Options 3 and 5 must be stopped before they get as far as asking for the printer.
  EXPECT_FALSE(con_.Contains("PLEASE TURN THE PRINTER ON"));
}

TEST_F(MenuTest, StartedAreaAllowsTheAreaOptions) {
  // Option 1 uses the next four answers; the third comes back as the requester and the fourth as
  // the area name in the checks at the end.
  con_.Script({"1", "AREA1", "10", "R", "F",  // option 1
               "3", "k",                      // option 3 with no run yet
               "5", "k",                      // option 5 with no totals printout
               "8"});
  MenuLoop(program_, env_);
  EXPECT_TRUE(program_.area.started);
  EXPECT_EQ(0, con_.Count("You must START"));
  EXPECT_EQ(1, con_.Count("MODEL NUMBER IS UNKNOWN"));
  EXPECT_EQ(1, con_.Count("CANNOT FIND TOTALS PRINTOUT"));
  // Every choice in the script is a valid one, so both bells come from the options that found
  // nothing to print.
  EXPECT_EQ(2, con_.bells());
  // The last menu shows the area.
  EXPECT_EQ("AREA1 ", con_.SnapshotText(-1, 3, 40, 6));
  EXPECT_EQ("F ", con_.SnapshotText(-1, 4, 40, 2));
  EXPECT_EQ("R ", con_.SnapshotText(-1, 5, 40, 2));
}

TEST_F(MenuTest, OptionsSixAndSevenNeedNoArea) {
  // The empty answer after 7 leaves the command screen at once, so no shell is started.
  con_.Script({"6", "k", "7", "", "8"});
  MenuLoop(program_, env_);
  EXPECT_EQ(0, con_.Count("You must START"));
  EXPECT_EQ(1, con_.Count("CANNOT FIND LIST OF MODELS"));
  EXPECT_EQ(1, con_.Count("ENTER DOS COMMAND FOLLOWED BY A RETURN(RETURN ONLY TO EXIT)"));
}

TEST_F(MenuTest, SessionEndsAtEndOfInput) {
  // Without a script, the first read already meets the end of input. RunSession has to turn that
  // into a status and a message instead of letting the exception out.
  con_.set_end_when_dry(true);
  const Outcome outcome = RunSession(program_, env_);
  EXPECT_EQ(1, outcome.status);
  EXPECT_EQ("END OF INPUT", outcome.message);
  EXPECT_TRUE(con_.Contains("  ENTER CHOICE BY NUMBER: "));
}

TEST_F(MenuTest, SessionEndsNormallyByOptionEight) {
  con_.Script({"8"});
  const Outcome outcome = RunSession(program_, env_);
  EXPECT_EQ(0, outcome.status);
  EXPECT_EQ("", outcome.message);
  // The disclaimer is shown by RunSession itself; MenuLoop alone does not draw it.
  EXPECT_TRUE(con_.Contains("DISCLAIMER"));
}

}  // namespace
}  // namespace assess
