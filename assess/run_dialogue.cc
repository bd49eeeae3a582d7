/*
 * Asks at the console for the settings of one model run and returns them together. AskRunSettings
 * fixes the order of the questions: model number, number of quantiles, the quantiles, the
 * probability of zero deposits and, on request, the seed. An answer that fails its check is asked
 * for again, except the seed, which falls back to a default.
 */
#include "assess/run_dialogue.h"

#include <vector>

#include "common/limits.h"
#include "common/number_text.h"
#include "common/prompt.h"

namespace assess {
namespace {

constexpr std::int32_t kDefaultSeed = 987;

// Returns only a number from 1 to 99; 0 or 100 rings the bell twice and asks again, with no way to
// give up.
std::int16_t AskModelNumber(common::Console& con) {
  for (;;) {
    const std::int16_t model = common::PromptInt16(con, "ENTER MODEL NUMBER(1-99): ");
    if (model >= 1 && model <= 99) return model;
    con.Bell();
    con.Bell();
    con.WriteLine("INVALID MODEL NUMBER - TRY AGAIN");
  }
}

// Also serves as the check of the count: nullptr for anything but 3, 5 or 9 makes AskRunSettings
// refuse it.
const char* LevelsLine(int num_quantiles) {
  switch (num_quantiles) {
    case 3:
      return "90%,50%,10% (NON-DECREASING SEQUENCE AND MAXIMUM MUST BE < 500)";
    case 5:
      return "90%,50%,10%,5%,1% (NON-DECREASING SEQUENCE AND MAXIMUM MUST BE < 500)";
    case 9:
      return "90%,50%,10%,5%,1%,0.5%,0.1%,0.05%,0.01% (NON-DECREASING SEQUENCE AND MAXIMUM "
             "MUST BE < 500)";
    default:
      return nullptr;
  }
}

// The line that refuses a set of quantiles, or nullptr when they pass. The
// checks run in this order: the maximum, the sign, the order.
const char* QuantileProblem(const std::vector<std::int16_t>& q) {
  // Each check covers the whole set before the next begins, so 5, -1, 600, which breaks all three
  // rules, is refused for its maximum.
  for (std::int16_t value : q)
    if (value > common::kMaxCount) return " TOO MANY DEPOSITS (MAXIMUM < 500)";
  for (std::int16_t value : q)
    if (value < 0) return " NUMBER OF DEPOSITS MUST NOT BE NEGATIVE";
  // Equal neighbours pass, as in 0, 2, 2. Writing i + 1 < size keeps an empty set from wrapping
  // the unsigned size below zero.
  for (std::size_t i = 0; i + 1 < q.size(); ++i)
    if (q[i] > q[i + 1]) return "SEQUENCE MUST BE NON-DECREASING";
  return nullptr;
}

// Returns nullopt when the default is wanted. The -1 is matched as text, so another spelling such
// as -1.0 goes on to the range check.
std::optional<float> AskZeroProbability(common::Console& con) {
  con.WriteLine("");
  for (;;) {
    con.WriteLine("TO FIX THE PROBABILITY OF ZERO DEPOSITS,");
    con.WriteLine("ENTER PROBABILITY BETWEEN 0 AND 1");
    con.Write("OR ENTER -1 OR RETURN FOR DEFAULT: ");
    const std::string answer = common::PromptText(con, "", {.question_mark = true});
    if (answer.empty() || answer == "-1") return std::nullopt;
    // Accepted when the exact value of the text lies in [0, 1] (a text that
    // begins with no number reads as 0); then kept as the nearest float.
    const std::string_view number = common::LeadingNumber(answer);
    if (number.empty() || common::NumberWithin(number, 0, 1)) {
      return common::NumericValueOfText(answer).value;
    }
    con.WriteLine("INVALID RESPONSE");
  }
}

}  // namespace

RunAnswers AskRunSettings(common::Console& con, bool ask_seed) {
  RunAnswers answers;
  con.Clear();
  answers.model_number = AskModelNumber(con);

  for (;;) {  // number of quantiles
    con.WriteLine(" ");
    con.WriteLine("ENTER NUMBER OF QUANTILES TO BE SPECIFIED");
    const std::int16_t count =
        common::PromptInt16(con, "FOR THE DISTRIBUTION OF THE NUMBER OF DEPOSITS(3,5, OR 9):");
    // Shown before the count is checked, so an unusable count prints this line and then the
    // refusal.
    con.WriteLine("ENTER ESTIMATED NUMBER OF DEPOSITS FOR FOLLOWING LEVELS:");
    const char* levels = LevelsLine(count);
    if (levels == nullptr) {
      con.Bell();
      con.WriteLine("INVALID RESPONSE - USE 3 OR 5 OR 9 ");
      // Goes back to the question for the count, whereas the `continue` in the inner loop repeats
      // only the quantiles.
      continue;
    }
    for (;;) {  // the quantiles, asked again with the same count
      con.WriteLine(levels);
      const std::vector<std::int16_t> q =
          common::PromptInt16List(con, "", count, {.question_mark = true});
      if (const char* problem = QuantileProblem(q)) {
        con.WriteLine(problem);
        con.WriteLine("ENTER ESTIMATED NUMBER OF DEPOSITS FOR FOLLOWING LEVELS:");
        continue;
      }
      // Stored only after the whole set has passed, so a refused set leaves nothing in `answers`.
      answers.num_quantiles = count;
      for (std::size_t i = 0; i < q.size(); ++i) answers.quantiles[i] = q[i];
      break;
    }
    break;
  }

  answers.p0 = AskZeroProbability(con);

  if (ask_seed) {
    std::int32_t seed = common::PromptInt32(con, "ENTER SEED NUMBER:(POSITIVE AND < 2147483647) ");
    // An out-of-range seed is replaced without a message: 0 or -5 becomes 987. When `ask_seed` is
    // false, `answers.seed` keeps its initial value.
    if (seed < 1 || seed > common::kMaxSeed) seed = kDefaultSeed;
    answers.seed = seed;
  }
  return answers;
}

}  // namespace assess
