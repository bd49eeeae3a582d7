#include "assess/app.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "common/console_plain.h"
#include "common/normal_table.h"
#include "tests/support/model7.h"
#include "tests/support/temp_dir.h"

namespace assess {
namespace {

const std::string& kStart = support::kStartAreaA;

bool Has(const std::string& text, const std::string& what) {
  return text.find(what) != std::string::npos;
}

// A whole session on the plain console, as kestonb runs it when its input is
// not a terminal, in a folder with model 7.
struct SessionRun {
  Outcome outcome;
  std::string out;
};

SessionRun RunPlainSession(const common::NormalTable& normal, const std::string& answers) {
  support::TempDir dir;
  dir.Write("7.DEF", support::kDef7);
  dir.Write("MOD7.PAR", support::Mod7());
  std::istringstream in(answers);
  std::ostringstream out;
  common::PlainConsole console(in, out);
  const common::FixedClock clock{{1994, 3, 3}, 0};
  Program program;
  program.normal = normal;
  Env env{console, clock, dir.path(), ""};
  SessionRun run;
  run.outcome = RunSession(program, env);
  run.out = out.str();
  return run;
}

// Answers no prompt can take, at each kind of prompt of a session: the
// answer's reaction ("Redo from start", or "Overflow" for a number out of
// range) and the same prompt again; the session then goes on with the next
// answer. The iteration count is clamped with its message instead.
TEST(SessionAnswersTest, AnswersThatCannotBeRead) {
  common::NormalTable normal;
  std::string error;
  ASSERT_TRUE(common::LoadNormalTable(support::SourcePath("examples"), normal, &error)) << error;
  const std::string long_line(10000, '1');
  const std::string binary("\x01\x02\x7f\xff\xfe\x80", 6);
  const std::string nul(
      "1\0"
      "2",
      3);
  const std::string redo = "\nRedo from start\n";
  const std::string overflow = "\nOverflow\nRedo from start\n";
  const std::string menu_prompt = "  ENTER CHOICE BY NUMBER: ";
  const std::string menu = menu_prompt + "\n";
  const std::string quantiles = "(NON-DECREASING SEQUENCE AND MAXIMUM MUST BE < 500)\n? \n";
  const std::string seed = "ENTER SEED NUMBER:(POSITIVE AND < 2147483647) \n";
  const std::string name = "PLEASE ENTER A SHORT NAME FOR THE AREA: ? ";
  struct Case {
    std::string session;  // ends with exit: the bad answer was not taken
    std::string shown;    // the prompt, the answer's reaction, the prompt again
  };
  std::vector<Case> cases;
  for (const std::string& bad : {long_line, binary, nul, std::string("1;2"), std::string("8,")}) {
    cases.push_back({bad + "\n8\n", menu + redo + menu_prompt});
    cases.push_back(
        {kStart + "2\n7\n3\n" + bad + "\n1,2,3\n\n12345\n8\n", quantiles + redo + "? "});
    cases.push_back({kStart + "2\n7\n3\n1,2,3\n\n" + bad + "\n12345\n8\n", seed + redo + seed});
  }
  for (const std::string& bad : {long_line, nul}) {
    cases.push_back({"1\n" + bad + "\nA\n10\nR\nF\n8\n", name + redo + "? "});
    cases.push_back(
        {"1\nA\n10\n" + bad + "\nR\nF\n8\n", "REQUESTED BY: \n" + redo + "REQUESTED BY: "});
  }
  for (const char* big : {"40000", "-40000", "1E30", "-1E30", "99999999999999999999"}) {
    cases.push_back({std::string(big) + "\n8\n", menu + overflow + menu_prompt});
    cases.push_back({kStart + "2\n" + big + "\n7\n3\n1,2,3\n\n12345\n8\n",
                     "ENTER MODEL NUMBER(1-99): \n" + overflow + "ENTER MODEL NUMBER(1-99): "});
    cases.push_back(
        {kStart + "2\n7\n3\n1," + big + ",3\n1,2,3\n\n12345\n8\n", quantiles + overflow + "? "});
  }
  for (const char* big : {"2147483648", "-2147483649", "1E30"}) {
    cases.push_back({kStart + "2\n7\n3\n1,2,3\n\n" + big + "\n12345\n8\n", seed + overflow + seed});
  }
  for (const auto& [answer, clamped] :
       std::vector<std::pair<std::string, std::string>>{{"40000", "4999"},
                                                        {"1E30", "4999"},
                                                        {"1E39", "4999"},
                                                        {"-40000", "1"},
                                                        {"-1E30", "1"},
                                                        {"-1E39", "1"}}) {
    cases.push_back({"1\nA\n" + answer + "\nR\nF\n8\n",
                     "OR RETURN FOR DEFAULT 4999\n? \nNUMBER OF ITERATIONS WILL BE SET TO " +
                         clamped + "\nCREATING TOTALS FILE"});
  }
  for (const Case& c : cases) {
    const SessionRun r = RunPlainSession(normal, c.session);
    const std::string what = c.session.substr(0, 60);
    EXPECT_EQ(0, r.outcome.status) << what << r.outcome.message;
    EXPECT_EQ("", r.outcome.message) << what;
    // A session that ran model 7 and did not add it is told so on the way out.
    const bool ran = c.session.find("12345\n8\n") != std::string::npos;
    EXPECT_EQ(ran ? std::vector<std::string>{"MODEL 7 WAS NOT ADDED TO THE TOTALS - IT IS KEPT IN "
                                             "A.db"}
                  : std::vector<std::string>{},
              r.outcome.notes)
        << what;
    EXPECT_TRUE(Has(r.out, c.shown)) << what << "\n" << r.out;
  }
}

}  // namespace
}  // namespace assess
