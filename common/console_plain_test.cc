#include "common/console_plain.h"

#include <gtest/gtest.h>

#include <sstream>

#include "common/prompt.h"

namespace common {
namespace {

TEST(PlainConsoleTest, OneLinePerAnswerAndKey) {
  std::istringstream in("one\r\ntwo\n\nk\nlast");
  std::ostringstream out;
  PlainConsole con(in, out);
  EXPECT_EQ("one", con.ReadLine());
  EXPECT_EQ("two", con.ReadLine());
  EXPECT_EQ("", con.ReadLine());
  EXPECT_TRUE(con.WaitKey());
  EXPECT_EQ("last", con.ReadLine());  // a last line without LF counts
  EXPECT_EQ(std::nullopt, con.ReadLine());
  EXPECT_FALSE(con.WaitKey());
  EXPECT_EQ("", out.str());  // nothing is echoed
}

TEST(PlainConsoleTest, OnlyTheCrBeforeTheLfIsDropped) {
  std::istringstream in("a\rb\r\r\n");
  std::ostringstream out;
  PlainConsole con(in, out);
  EXPECT_EQ("a\rb\r", con.ReadLine());
}

TEST(PlainConsoleTest, LongLinesAreKeptOnlyFarEnoughToBeRefused) {
  const std::string cr_at_257 = std::string(256, 'x') + "\r" + std::string(1000000, 'y');
  std::istringstream in(cr_at_257 + "\n" + std::string(256, 'x') + "\r\n" + std::string(255, 'z') +
                        "\r\n5\n");
  std::ostringstream out;
  PlainConsole con(in, out);
  EXPECT_EQ(std::string(256, 'x'), con.ReadLine());  // still longer than any answer
  EXPECT_EQ(std::string(256, 'x'), con.ReadLine());
  EXPECT_EQ(std::string(255, 'z'), con.ReadLine());
  std::istringstream again(cr_at_257 + "\n5\n");
  PlainConsole con2(again, out);
  EXPECT_EQ(5, PromptInt16(con2, "N: "));  // the cut line is refused
}

TEST(PlainConsoleTest, LongAndNulAnswersAreRedone) {
  std::istringstream in(std::string(300, '7') + "\n" + std::string("1\0", 2) + "\n5\n");
  std::ostringstream out;
  PlainConsole con(in, out);
  EXPECT_EQ(5, PromptInt16(con, "N: "));
  EXPECT_EQ("N: \n\nRedo from start\nN: \n\nRedo from start\nN: \n", out.str());
}

TEST(PlainConsoleTest, PositionsBecomeLineEnds) {
  std::istringstream in;
  std::ostringstream out;
  PlainConsole con(in, out);
  EXPECT_TRUE(con.SetColors(15, 1));
  con.Clear();
  con.PutFrame(2, 5, FrameChar::kTopLeft);
  con.Locate(3, 40);
  con.Write("");      // an empty text writes nothing
  con.Locate(4, 40);  // nothing stands on the line: no line end
  con.Write("NAME");
  con.Locate(4, 60);  // the same row: the text continues
  con.Write("MORE");
  con.Locate(7, 10);  // another row ends the line
  con.WriteLine("K");
  con.Locate(8, 1);  // already at the start of row 8
  con.Write("X");
  con.Bell();
  con.Progress(25, 1, "  17", false);
  con.Pause(2);
  con.Clear();  // the move to row 1 ends the line too
  con.Write("Y");
  EXPECT_EQ("NAMEMORE\nK\nX\a\nY", out.str());
}

TEST(PlainConsoleTest, PromptsEndTheirLineUnlessStaying) {
  std::istringstream in("DEMO\n60\n");
  std::ostringstream out;
  PlainConsole con(in, out);
  con.Write("NAME: ");
  EXPECT_EQ("DEMO", PromptText(con, "", {.question_mark = true, .stay_on_line = true}));
  con.WriteLine("NEXT");
  EXPECT_EQ(60, PromptInt16(con, "", {.question_mark = true}));
  con.Write("AFTER");
  EXPECT_EQ("NAME: ? NEXT\n? \nAFTER", out.str());
}

TEST(PlainConsoleTest, EchoedInputIsNotEndedTwice) {
  // On a terminal the echo of Enter already ended the answer's line: the
  // prompt's own line end is not written again, the rest is as always.
  std::istringstream in("abc\n7\nREP\n");
  std::ostringstream out;
  PlainConsole con(in, out, true);
  EXPECT_EQ(7, PromptInt16(con, "ENTER MODEL NUMBER: "));
  EXPECT_EQ("REP", PromptText(con, "ENTER FILENAME FOR PRINTED OUTPUT: "));
  con.WriteLine("STARTED AT 10:00:00");
  EXPECT_EQ(
      "ENTER MODEL NUMBER: \n"
      "Redo from start\n"
      "ENTER MODEL NUMBER: "
      "ENTER FILENAME FOR PRINTED OUTPUT: "
      "STARTED AT 10:00:00\n",
      out.str());
}

TEST(PlainConsoleTest, EchoedKeyWaitIsNotEndedTwiceByAMove) {
  // A key wait's Enter, then the next screen: on a terminal the echo is the
  // one line end; through a pipe the move writes it.
  for (const bool echoed : {true, false}) {
    std::istringstream in("\n\n");
    std::ostringstream out;
    PlainConsole con(in, out, echoed);
    con.Locate(24, 1);
    con.Write("Press any key to continue.");
    EXPECT_TRUE(con.WaitKey());
    con.Clear();
    con.Locate(7, 10);
    con.Write("MENU");
    con.Write("? ");
    EXPECT_EQ("", con.ReadLine());  // a prompt that stays on its line
    con.Locate(9, 1);
    con.Write("NEXT");
    EXPECT_EQ(echoed ? "Press any key to continue.MENU? NEXT"
                     : "Press any key to continue.\nMENU? \nNEXT",
              out.str())
        << "echoed " << echoed;
  }
}

TEST(PlainConsoleTest, InputThatIsNotATerminalIsNotEchoed) {
  std::istringstream in("7\n");
  std::ostringstream out;
  PlainConsole con(in, out);  // not standard input: never taken as echoed
  EXPECT_EQ(7, PromptInt16(con, "N: "));
  EXPECT_EQ("N: \n", out.str());
}

}  // namespace
}  // namespace common
