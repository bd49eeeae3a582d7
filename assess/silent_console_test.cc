// The batch console: nothing shown, and a prompt or key wait is a fault that
// ends the program naming what was asked last.

#include "assess/silent_console.h"

#include <gtest/gtest.h>

#include "common/failure.h"

namespace assess {
namespace {

// The status and line a program end carries, from `reach`.
template <typename Reach>
std::pair<int, std::string> EndOf(Reach reach) {
  try {
    reach();
  } catch (const common::ProgramEnd& end) {
    return {end.status, end.what()};
  }
  return {0, "no program end"};
}

TEST(SilentConsoleTest, APromptOrAKeyWaitEndsTheProgramNamingTheLastLine) {
  SilentConsole con;
  con.WriteLine("PROCESSING COPPER");
  con.Write("ENTER MODEL NUMBER(1-99): ");
  EXPECT_EQ((std::pair<int, std::string>{1,
                                         "kestonb: a plan has no answer where the program "
                                         "asks for an answer after \"ENTER MODEL "
                                         "NUMBER(1-99): \""}),
            EndOf([&] { con.ReadLine(); }));

  SilentConsole waits;
  waits.WriteLine("A.TOT: DISK FULL");
  waits.NewLine();  // an empty line does not hide the one before
  EXPECT_EQ((std::pair<int, std::string>{
                1,
                "kestonb: a plan has no answer where the program asks for a key after "
                "\"A.TOT: DISK FULL\""}),
            EndOf([&] { waits.WaitKey(); }));

  SilentConsole fresh;
  EXPECT_EQ((std::pair<int, std::string>{
                1, "kestonb: a plan has no answer where the program asks for a key"}),
            EndOf([&] { fresh.WaitKey(); }));
}

TEST(SilentConsoleTest, PausesReturnAtOnce) {
  SilentConsole con;
  con.Pause(3600);  // a record failure's 2-second pause must not hold a batch
  con.Progress(1, 1, "ITERATION 5", true);
  SUCCEED();
}

}  // namespace
}  // namespace assess
