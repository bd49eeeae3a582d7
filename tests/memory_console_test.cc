// The in-memory screen follows the screen rules that the terminal console
// follows too: an item that does not fit starts a new line, long text wraps,
// the bottom line scrolls.

#include "tests/support/memory_console.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryConsoleTest, ItemsThatDoNotFitStartANewLine) {
  support::MemoryConsole con;
  con.Locate(1, 75);
  con.Write("ABCDEF");  // 6 characters: fits exactly in columns 75 to 80
  EXPECT_EQ("ABCDEF", con.TextAt(1, 75, 6));
  con.Write("XY");  // the line is full: next line
  EXPECT_EQ("XY ", con.TextAt(2, 1, 3));
  con.Locate(3, 70);
  con.Write("0123456789AB");  // does not fit in 11 columns: starts row 4
  EXPECT_EQ(std::string(80, ' '), con.Row(3));
  EXPECT_EQ("0123456789AB ", con.TextAt(4, 1, 13));
  con.Locate(5, 2);
  con.Write(std::string(85, 'L'));  // longer than a line: wraps where it stands
  EXPECT_EQ(std::string(79, 'L'), con.TextAt(5, 2, 79));
  EXPECT_EQ("LLLLLL ", con.TextAt(6, 1, 7));
  EXPECT_EQ(6, con.row());
  EXPECT_EQ(7, con.col());
}

TEST(MemoryConsoleTest, BottomLineScrolls) {
  support::MemoryConsole con;
  con.WriteLine("TOP");
  con.Locate(25, 1);
  con.Write("BOTTOM");
  con.NewLine();
  EXPECT_EQ("BOTTOM", con.TextAt(24, 1, 6));
  EXPECT_EQ(std::string(80, ' '), con.Row(25));
  EXPECT_EQ(std::string(80, ' '), con.Row(1));  // "TOP" scrolled away
  EXPECT_EQ(25, con.row());
  EXPECT_EQ("TOP\nBOTTOM\n", con.transcript());
}

TEST(MemoryConsoleTest, EchoSnapshotsAndProgress) {
  support::MemoryConsole con;
  con.Script({"abc", "k"});
  con.Write("Q: ");
  EXPECT_EQ("abc", con.ReadLine());
  EXPECT_EQ("Q: abc", con.TextAt(1, 1, 6));
  con.Clear();
  con.Progress(25, 1, "  17", false);
  EXPECT_TRUE(con.WaitKey());
  EXPECT_EQ("Q: ", con.SnapshotText(0, 1, 1, 3));  // before the echo
  EXPECT_EQ("  17", con.SnapshotText(1, 25, 1, 4));
  EXPECT_EQ(1, con.row());
  EXPECT_EQ(1, con.col());
  EXPECT_EQ("Q: abc", con.transcript());  // progress is not part of it
}

}  // namespace
