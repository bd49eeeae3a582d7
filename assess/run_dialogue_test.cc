#include "assess/run_dialogue.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "assess/area.h"
#include "assess/test_fixture.h"

namespace assess {
namespace {

// Where an answer is typed: the iteration count of a new area, or one
// question of the run dialogue.
enum class Place { kIterations, kModelNumber, kQuantiles, kZeroProbability, kSeed };

struct Case {
  Place place;
  const char* answer;
  double value;         // the count, number, last quantile, probability or seed
  const char* message;  // the one line the answer brings (nullptr: none)
};

// Every whole number and every limit is taken from the answer's exact decimal
// value; only an accepted probability becomes a float (the nearest one).
// Through a float first, "36.50000001" would read 36.5 and round to 36.
const Case kCases[] = {
    {Place::kIterations, "36.50000001", 37, nullptr},
    {Place::kIterations, "36.5", 36, nullptr},
    {Place::kIterations, "37.5", 38, nullptr},
    {Place::kIterations, "4998.50000001", 4999, nullptr},
    {Place::kIterations, "4999.49999999", 4999, nullptr},
    {Place::kIterations, "4999.5", 4999, "NUMBER OF ITERATIONS WILL BE SET TO 4999"},
    {Place::kIterations, "0.50000001", 1, nullptr},
    {Place::kIterations, "0.5", 1, "NUMBER OF ITERATIONS WILL BE SET TO 1"},
    {Place::kIterations, "2.5E1X", 25, nullptr},
    {Place::kIterations, "99999999999999999999", 4999, "NUMBER OF ITERATIONS WILL BE SET TO 4999"},
    {Place::kIterations, "-99999999999999999999", 1, "NUMBER OF ITERATIONS WILL BE SET TO 1"},
    {Place::kIterations, "1E39", 4999, "NUMBER OF ITERATIONS WILL BE SET TO 4999"},
    {Place::kIterations, "-1E39", 1, "NUMBER OF ITERATIONS WILL BE SET TO 1"},
    {Place::kIterations, "\"  12\"", 12, nullptr},
    {Place::kIterations, "ABC", 1, "NUMBER OF ITERATIONS WILL BE SET TO 1"},

    {Place::kZeroProbability, "1.00000001", 0.5, "INVALID RESPONSE"},
    {Place::kZeroProbability, "1.00000001X", 0.5, "INVALID RESPONSE"},
    {Place::kZeroProbability, "1", 1.0, nullptr},
    {Place::kZeroProbability, "1.000E0", 1.0, nullptr},
    {Place::kZeroProbability, "0.99999999999", 1.0, nullptr},  // the nearest float is 1
    {Place::kZeroProbability, "0.1", 0.1f, nullptr},
    {Place::kZeroProbability, "0.3333333333333333", 0.33333334f, nullptr},
    {Place::kZeroProbability, "1E-50", 0.0, nullptr},
    {Place::kZeroProbability, "0", 0.0, nullptr},
    {Place::kZeroProbability, "-0.00000001", 0.5, "INVALID RESPONSE"},
    {Place::kZeroProbability, "-1E-50", 0.5, "INVALID RESPONSE"},
    {Place::kZeroProbability, "1E39", 0.5, "INVALID RESPONSE"},
    {Place::kZeroProbability, "\" 0.25\"", 0.25, nullptr},
    {Place::kZeroProbability, "-1", -1.0, nullptr},
    {Place::kZeroProbability, "-1.0", 0.5, "INVALID RESPONSE"},
    {Place::kZeroProbability, "ABC", 0.0, nullptr},
    {Place::kZeroProbability, "", -1.0, nullptr},

    // Already right, through the whole-number prompts.
    {Place::kModelNumber, "99.49999999", 99, nullptr},
    {Place::kModelNumber, "99.5", 7, "INVALID MODEL NUMBER - TRY AGAIN"},
    {Place::kModelNumber, "0.50000001", 1, nullptr},
    {Place::kQuantiles, "1,2,3.50000001", 4, nullptr},
    {Place::kQuantiles, "1,2,499.50000001", 8, " TOO MANY DEPOSITS (MAXIMUM < 500)"},
    {Place::kSeed, "2147483645.50000001", 2147483646, nullptr},
    {Place::kSeed, "2147483646.5", 2147483646, nullptr},
    {Place::kSeed, "2147483646.50000001", 987, nullptr},
};

class ExactAnswers : public KestonbTest {
 protected:
  // The dialogue's answers with `answer` in its place, followed by a good
  // answer to the same question when the case expects a refusal.
  static std::vector<std::string> DialogueScript(const Case& c) {
    struct Step {
      std::optional<Place> place;  // none: the number of quantiles
      const char* normal;
      const char* again;
    };
    const Step steps[] = {{Place::kModelNumber, "7", "7"},
                          {std::nullopt, "3", "3"},
                          {Place::kQuantiles, "1,3,8", "1,3,8"},
                          {Place::kZeroProbability, "", "0.5"},
                          {Place::kSeed, "5", "5"}};
    std::vector<std::string> script;
    for (const Step& step : steps) {
      if (step.place != c.place) {
        script.push_back(step.normal);
        continue;
      }
      script.push_back(c.answer);
      if (c.message != nullptr) script.push_back(step.again);
    }
    return script;
  }

  double Answer(const Case& c) {
    con_.ClearTranscript();
    if (c.place == Place::kIterations) {
      for (const char* a : {"A", c.answer, "R", "F"}) con_.Script(a);
      StartArea(program_, env_);
      return program_.area.iterations;
    }
    for (const std::string& a : DialogueScript(c)) con_.Script(a);
    const RunAnswers answers = AskRunSettings(con_, true);
    switch (c.place) {
      case Place::kModelNumber:
        return answers.model_number;
      case Place::kQuantiles:
        return answers.quantiles[answers.num_quantiles - 1];
      case Place::kZeroProbability:
        return answers.p0.value_or(-1.0f);  // -1: the default
      case Place::kSeed:
        return answers.seed.value_or(0);
      case Place::kIterations:
        break;
    }
    return 0;
  }
};

TEST_F(ExactAnswers, WholeNumbersAndLimitsUseTheExactValueOfTheText) {
  for (const Case& c : kCases) {
    EXPECT_EQ(c.value, Answer(c)) << c.answer;
    EXPECT_EQ(0u, con_.remaining()) << c.answer;
    if (c.message != nullptr) {
      EXPECT_EQ(1, con_.Count(std::string(c.message) + "\n")) << c.answer;
    } else {
      EXPECT_FALSE(con_.Contains("NUMBER OF ITERATIONS WILL BE SET")) << c.answer;
      EXPECT_FALSE(con_.Contains("INVALID")) << c.answer;
      EXPECT_FALSE(con_.Contains("TOO MANY")) << c.answer;
      EXPECT_FALSE(con_.Contains("Redo from start")) << c.answer;
    }
  }
}

}  // namespace
}  // namespace assess
