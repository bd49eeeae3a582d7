/*
 * Checks ParseScenario and the lookups of the Scenario it fills, mostly on the text kTestScenario
 * and edited copies of it. Replaced makes one textual change, the parser runs on the result, and
 * At works out from the same changed text the line and column where the problem must be reported.
 * Expected places thus follow the text, but the search strings rest on its exact spelling and the
 * order of its tables, so an edit of kTestScenario can break cases here. The last test parses the
 * example scenario from the source tree and compares some of its values.
 */
#include "econ/scenario.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "econ/test_scenario.h"

namespace econ {
namespace {

// "LINE:COLUMN" of the first `mark` in `text`, `shift` characters on.
std::string At(const std::string& text, const std::string& mark, std::size_t shift = 0) {
  const std::size_t at = text.find(mark);
  EXPECT_NE(std::string::npos, at) << mark;
  const std::size_t pos = at + shift;
  int line = 1;
  std::size_t line_start = 0;
  // Only newlines before `pos` count, so a mark that directly follows a newline is placed on its
  // own line at column 1.
  for (std::size_t i = 0; i < pos; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  // Lines and columns both start at 1, and the column counts bytes, not characters.
  return std::to_string(line) + ":" + std::to_string(pos - line_start + 1);
}

// Changes the first occurrence of `from` only, so callers lengthen `from` until its first match is
// the place they mean. When `from` is absent the check is recorded and replace() then throws
// std::out_of_range, so a stale search string can't pass as an unchanged scenario.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(std::string::npos, at) << from;
  return text.replace(at, from.size(), to);
}

TEST(ScenarioTest, ReadsTheTestScenario) {
  Scenario s;
  std::vector<std::string> problems;
  // The streamed message is evaluated only when the assertion fails, so front() isn't called on
  // the empty list of a successful parse.
  ASSERT_TRUE(ParseScenario("test.toml", kTestScenario, &s, &problems)) << problems.front();
  EXPECT_EQ("Test", s.name);
  EXPECT_EQ(2024, s.money_year);
  EXPECT_EQ(0.1, s.discount_rate);
  EXPECT_EQ(std::vector<double>{1.0}, s.price_factors);
  // The capital index holds 100 for 2000 and 200 for 2024, the money year: 200 / 100 = 2.
  EXPECT_EQ(2.0, s.Escalation(s.capital_index, 2000));
  EXPECT_EQ(1.2, s.Escalation(s.operating_index, 2010));
  ASSERT_EQ(3u, s.prices.size());
  EXPECT_EQ(PriceUnit::kTroyOunce, s.PriceOf(4, 17)->unit);
  EXPECT_EQ(10.0, s.PriceOf(4, 17)->charge);
  // A commodity without a price gives nullptr and not an error; the screening then leaves it out
  // of the revenue.
  EXPECT_EQ(nullptr, s.PriceOf(3, 17));
  // Model 17 has its own entry in mill.models; model 18 has none and gets the default mill.
  EXPECT_EQ("mill2", s.MillOf(17).name);
  EXPECT_EQ("mill1", s.MillOf(18).name);
  // Both limits are tried at their edges: a top at exactly 300 m is still open pit, 9999 t/d is
  // the small pit and 10000 t/d already the large one. Just below 300 m the underground method
  // applies, whatever the capacity.
  EXPECT_EQ("pit", s.MineOf(300, 9999).name);
  EXPECT_EQ("bigpit", s.MineOf(300, 10000).name);
  EXPECT_EQ("deep", s.MineOf(300.5, 100).name);
  EXPECT_EQ(5000.0, s.facilities.at("deep").capital.max_x.value());
  EXPECT_EQ(CapacityUnit::kShortTonsPerDay, s.facilities.at("deep").operating.unit);
}

// Each case makes one change to a scenario that otherwise parses, and expects exactly one problem
// with the exact text and place. A change that also upset a second rule would fail the count, so a
// new case has to break a single rule.
TEST(ScenarioTest, EveryRefusalIsOneLineAtItsPlace) {
  struct Case {
    std::string from, to;  // the change to the test scenario
    std::string mark;      // where the problem is placed: the first mark...
    std::size_t shift;     // ...and this many characters on
    std::string message;
  };
  // The shift moves from a key to its value: "discount_rate = " has 16 characters, so 16 lands on
  // the value. Some search strings run on into the next line or table to select one of several
  // equal lines: "probability = 0.5" followed by [capacity] is the last depth class, and lowering
  // it to 0.4 gives the sum 0.9 of the message. An empty mark stands for 1:1, the place of a key
  // or table missing at the top level.
  const Case cases[] = {
      {"name = \"Test\"\n", "", "", 0, "name is missing"},
      // The record keeps the name as a short one-line text.
      {"name = \"Test\"", "name = \"" + std::string(256, 'N') + "\"", "\"NNNN", 0,
       "name: a text of at most 255 bytes without control characters is needed"},
      {"name = \"Test\"", "name = \"Te\\u001bst\"", "\"Te", 0,
       "name: a text of at most 255 bytes without control characters is needed"},
      {"currency = \"USD\"", "currency = \"" + std::string(256, 'D') + "\"", "\"DDDD", 0,
       "currency: a text of at most 255 bytes without control characters is needed"},
      {"discount_rate = 0.1", "discount_rate = 1.5", "discount_rate = 1.5", 16,
       "discount_rate: 1.5 is outside [0, 1]"},
      {"discount_rate = 0.1", "discount_rate = \"low\"", "discount_rate = ", 16,
       "discount_rate: a number is needed"},
      {"seed = 7", "seed = 7\nroyalty = 1", "royalty = 1", 10, "royalty: 1 is outside [0, 1)"},
      {"seed = 7", "seed = 7\ntax_rate = -0.1", "tax_rate = ", 11,
       "tax_rate: -0.1 is outside [0, 1)"},
      {"seed = 7", "seed = 7\ncolour = 1", "colour", 0, "unknown key \"colour\""},
      {"seed = 7", "seed = 7\nprice_factors = [1.0, -2]", "-2", 0,
       "price_factors: a number of 0 or more is needed"},
      {"2024 = 200\n", "", "[cost_index.capital]", 0,
       "cost_index.capital: money_year 2024 is not in the table"},
      {"b = -0.2, x = \"t_per_day\", base_year = 2010",
       "b = -0.2, x = \"t_per_day\", base_year = 2011", "base_year = 2011", 12,
       "facility.pit.operating.base_year 2011 is not in cost_index.operating"},
      {"b = 0.5, x = \"t_per_day\", base_year = 2000",
       "b = 0.5, x = \"t_per_day\", base_year = 1999", "base_year = 1999", 12,
       "facility.pit.capital.base_year 1999 is not in cost_index.capital"},
      {"2000 = 100\n2024 = 200", "2000 = 100\nyear2000 = 100\n2024 = 200", "year2000", 0,
       "cost_index.capital: the key \"year2000\" is not a year"},
      {"2000 = 100\n2024 = 200", "2000 = 100\n2023 = 0\n2024 = 200", "2023 = 0", 7,
       "cost_index.capital.2023: an index value above 0 is needed"},
      {"price = 5000", "price = 0", "price = 0", 8, "price: price: 0 is outside (0, 1e+300]"},
      {"unit = \"metric_ton\"", "unit = \"tonne\"", "\"tonne\"", 0,
       "price: unit: \"tonne\" is not metric_ton, pound or troy_ounce"},
      {"recovery = 0.9", "recovery = 1.2", "1.2", 0, "price: recovery: 1.2 is outside [0, 1]"},
      {"commodity = 4", "commodity = 2", "commodity = 2\nprice = 1000", 12,
       "price: commodity 2 has a price already"},
      {"commodity = 4", "commodity = 47", "47", 0, "price: commodity: 47 is outside 1 to 46"},
      {"basis = \"test\"\n", "", "[[price]]", 0, "price: basis is missing"},
      {"probability = 0.5\n\n[capacity]", "probability = 0.4\n\n[capacity]", "[[depth]]", 0,
       "depth: the probabilities sum to 0.9, not 1"},
      {"from_m = 100\nto_m = 1000", "from_m = 100\nto_m = 100", "[[depth]]\nfrom_m = 100", 0,
       "depth: to_m must be greater than from_m"},
      {"max_tpd = 50000", "max_tpd = 50", "[capacity]", 0, "capacity.max_tpd is below min_tpd"},
      {"x = \"t_per_day\", base_year = 2000, source = \"t\" }\noperating = { a = 10",
       "x = \"tpd\", base_year = 2000, source = \"t\" }\noperating = { a = 10", "\"tpd\"", 0,
       "facility.pit.capital.x: \"tpd\" is not short_t_per_day or t_per_day"},
      {"underground = \"deep\"", "underground = \"caving\"", "\"caving\"", 0,
       "mine.underground: no facility \"caving\""},
      {"models = [{ model = 17, mill = \"mill2\" }]",
       "models = [{ model = 17, mill = \"mill2\" }, { model = 17, mill = \"mill1\" }]",
       "{ model = 17, mill = \"mill1\" }", 0, "mill.models: model 17 has a mill already"},
      {"[mill]\ndefault = \"mill1\"\nmodels = [{ model = 17, mill = \"mill2\" }]\n", "", "", 0,
       "mill is missing"},
  };
  for (const Case& c : cases) {
    const std::string text = Replaced(kTestScenario, c.from, c.to);
    // The place is looked up in the changed text, so lines that the change adds or removes are
    // already counted.
    const std::string place = c.mark.empty() ? "1:1" : At(text, c.mark, c.shift);
    // A fresh scenario and list for each case keep the count below from including the problems of
    // an earlier one.
    Scenario s;
    std::vector<std::string> problems;
    EXPECT_FALSE(ParseScenario("test.toml", text, &s, &problems)) << c.message;
    // The inner test for an empty list matters when no problem was reported: the message is then
    // built, and problems[0] would not exist. This assertion ends the whole test, as problems[0]
    // is read next, while the EXPECT lines let the later cases run.
    ASSERT_EQ(1u, problems.size()) << c.message << "\n" << (problems.empty() ? "" : problems[0]);
    EXPECT_EQ("test.toml:" + place + ": " + c.message, problems[0]);
  }
}

// The longest name accepted; the table of refusals above has the 256-byte neighbour.
TEST(ScenarioTest, ANameOf255BytesIsTaken) {
  Scenario s;
  std::vector<std::string> problems;
  const std::string name(255, 'N');
  ASSERT_TRUE(ParseScenario("test.toml",
                            Replaced(kTestScenario, "name = \"Test\"", "name = \"" + name + "\""),
                            &s, &problems))
      << problems.front();
  EXPECT_EQ(name, s.name);
}

// The inserted entry names models 28 and 29, so they get its recovery of 0.8, while model 17 falls
// back to the entry without models and its 0.9. Two entries for one commodity are thus allowed as
// long as no model is named twice.
TEST(ScenarioTest, PricesForSomeModelsBeforeThePriceForTheOthers) {
  const std::string text = Replaced(kTestScenario, "basis = \"test\"\n",
                                    "basis = \"test\"\n\n[[price]]\ncommodity = 2\nmodels = [28, "
                                    "29]\nprice = 5000\nunit = \"metric_ton\"\nrecovery = "
                                    "0.8\npayable = 0.95\nbasis = \"test\"\n");
  Scenario s;
  std::vector<std::string> problems;
  ASSERT_TRUE(ParseScenario("t", text, &s, &problems)) << problems.front();
  EXPECT_EQ(0.9, s.PriceOf(2, 17)->recovery);
  EXPECT_EQ(0.8, s.PriceOf(2, 28)->recovery);
  EXPECT_EQ(0.8, s.PriceOf(2, 29)->recovery);
  // A second entry for model 29.
  const std::string twice = Replaced(
      text, "basis = \"test\"\n\n[[price]]\ncommodity = 4",
      "basis = \"test\"\n\n[[price]]\ncommodity = 2\nmodels = [29]\nprice = "
      "1\nunit = \"pound\"\nrecovery = 1\npayable = 1\nbasis = \"x\"\n\n[[price]]\ncommodity = 4");
  // Model 29 is now named by two entries for commodity 2, and 28 by one, so a single problem is
  // expected and it names 29.
  EXPECT_FALSE(ParseScenario("t", twice, &s, &problems));
  ASSERT_EQ(1u, problems.size());
  EXPECT_NE(std::string::npos, problems[0].find("commodity 2 has a price already for model 29"))
      << problems[0];
}

TEST(ScenarioTest, ASyntaxErrorIsOneLine) {
  Scenario s;
  std::vector<std::string> problems;
  // A quoted TOML string of this kind can't hold a raw line break, so the text fails as TOML
  // before any key of the scenario is judged.
  EXPECT_FALSE(ParseScenario("bad.toml", "name = \"a\nb\"", &s, &problems));
  ASSERT_EQ(1u, problems.size());
  // rfind with position 0 tests for a prefix. Only the line number is fixed here; the column and
  // the wording are left open.
  EXPECT_EQ(0u, problems[0].rfind("bad.toml:1:", 0)) << problems[0];
  // Each problem has to stay on one line, even when it comes from a syntax error.
  EXPECT_EQ(std::string::npos, problems[0].find('\n'));
}

}  // namespace
}  // namespace econ

namespace econ {
namespace {

TEST(ScenarioTest, TheExampleScenarioReads) {
  // KESTON_SOURCE_DIR has to be defined as a string when this is compiled. If the file can't be
  // opened, the text stays empty and the parse below fails for its missing keys.
  std::ifstream in(std::string(KESTON_SOURCE_DIR) + "/examples/economic-example.toml");
  std::stringstream text;
  text << in.rdbuf();
  Scenario s;
  std::vector<std::string> problems;
  ASSERT_TRUE(ParseScenario("economic-example.toml", text.str(), &s, &problems))
      << problems.front();
  EXPECT_EQ(2024, s.money_year);
  EXPECT_EQ((std::vector<double>{0.8, 1.0, 1.2}), s.price_factors);
  EXPECT_EQ(13u, s.facilities.size());
  EXPECT_EQ("flotation_two_products", s.MillOf(17).name);
  EXPECT_EQ("flotation_three_products", s.MillOf(28).name);
  // Commodity 2 has different recoveries for models 17 and 28, so this also covers prices by model
  // in a full scenario.
  EXPECT_EQ(0.87, s.PriceOf(2, 17)->recovery);
  EXPECT_EQ(0.82, s.PriceOf(2, 28)->recovery);
  EXPECT_EQ(nullptr, s.PriceOf(1, 17));
  // 799 / 355.4 = 2.248...
  EXPECT_NEAR(2.2482, s.Escalation(s.capital_index, 1989), 1e-4);
}

}  // namespace
}  // namespace econ
