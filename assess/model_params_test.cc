#include "assess/model_params.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/temp_dir.h"

namespace assess {
namespace {

// One suite, NVAR = 2: grid values l and 10 l, identity factor, proportion 1.
std::string OneSuiteText(const std::string& first_line = "1 2") {
  std::string text = first_line + "\r\n";
  for (int l = 0; l < 26; ++l) text += std::to_string(l) + " " + std::to_string(10 * l) + "\r\n";
  text += "1 0\r\n0.5 0.75\r\n1\r\n";
  return text;
}

TEST(ModelParamsTest, ReadsFieldsWithoutRegardToLines) {
  LoadedModel m;
  m.quantile[3][0][0] = 9.0f;  // capacity is cleared before the load
  std::string error;
  ASSERT_TRUE(ParseModelParameters("MOD7.PAR", OneSuiteText(), 1, m, error)) << error;
  EXPECT_EQ(1, m.nsuite);
  EXPECT_EQ(2, m.nvar);
  EXPECT_EQ(25.0f, m.quantile[0][0][25]);
  EXPECT_EQ(250.0f, m.quantile[0][1][25]);
  EXPECT_EQ(0.5f, m.factor[0][1][0]);
  EXPECT_EQ(0.75f, m.factor[0][1][1]);
  EXPECT_EQ(1.0f, m.proportion[0]);
  EXPECT_EQ(0.0f, m.quantile[3][0][0]);
}

TEST(ModelParamsTest, WrittenTextReadsBack) {
  LoadedModel m;
  m.nsuite = 2;
  m.nvar = 3;
  for (int s = 0; s < 2; ++s) {
    m.proportion[s] = 0.5f;
    for (int v = 0; v < 3; ++v) {
      m.factor[s][v][v] = 1.0f;
      for (int l = 0; l < 26; ++l) m.quantile[s][v][l] = 0.25f * (l + v + s);
    }
  }
  m.factor[1][2][0] = -0.25f;
  const std::string text = ModelParametersText(m);
  EXPECT_EQ(" 2             3 \r\n", text.substr(0, 19));
  EXPECT_EQ(1u + 2 * (27 + 3), static_cast<unsigned>(std::count(text.begin(), text.end(), '\n')));
  LoadedModel back;
  std::string error;
  ASSERT_TRUE(ParseModelParameters("P", text, 2, back, error)) << error;
  EXPECT_EQ(m.quantile, back.quantile);
  EXPECT_EQ(m.factor, back.factor);
  EXPECT_EQ(m.proportion, back.proportion);
}

TEST(ModelParamsTest, Refusals) {
  struct Case {
    std::string text;
    int nmet;
    const char* error;
  };
  std::string huge = OneSuiteText();
  huge.replace(huge.find("\r\n25 250"), 8, "\r\n1E+20 250");
  std::string negative_tonnage = OneSuiteText();
  negative_tonnage.replace(negative_tonnage.find("\r\n3 30"), 6, "\r\n-2555.18 30");
  // Suite 2 of two: its first tonnage point is -0.5; a negative grade is read.
  std::string suite = OneSuiteText().substr(OneSuiteText().find("\r\n") + 2);
  suite.replace(suite.rfind("\r\n1\r\n"), 5, "\r\n0.5\r\n");
  std::string suite_2 = suite;
  suite_2.replace(0, 3, "-0.5 -7");
  const std::string negative_in_suite_2 = "2 2\r\n" + suite + suite_2;
  std::string too_wide = OneSuiteText();
  too_wide.replace(too_wide.find("\r\n1\r\n"), 5, "\r\n1E+39\r\n");
  const Case cases[] = {
      {"", 1, "MOD7.PAR: ENDS EARLY"},
      {"1", 1, "MOD7.PAR: ENDS EARLY"},
      {OneSuiteText().substr(0, 60), 1, "MOD7.PAR: ENDS EARLY"},
      {OneSuiteText("0 2"), 1, "MOD7.PAR: NUMBER OF SUITES 0 IS OUTSIDE 1 TO 19"},
      {OneSuiteText("20 2"), 1, "MOD7.PAR: NUMBER OF SUITES 20 IS OUTSIDE 1 TO 19"},
      {OneSuiteText("1 4"), 1, "MOD7.PAR: NVAR 4 IS NOT NUMBER OF METALS + 1"},
      {OneSuiteText(), 2, "MOD7.PAR: NVAR 2 IS NOT NUMBER OF METALS + 1"},
      {huge, 1, "MOD7.PAR: VALUE 1E+20 IS TOO LARGE"},
      {too_wide, 1, "MOD7.PAR: VALUE 1E+39 IS TOO LARGE"},
      // Proportions of this size would run the suite sum out of the float range.
      {OneSuiteText().substr(0, OneSuiteText().size() - 3) + "-3E38\r\n", 1,
       "MOD7.PAR: VALUE -3E+38 IS TOO LARGE"},
      {OneSuiteText().substr(0, OneSuiteText().size() - 3) + "1E15\r\n", 1,
       "MOD7.PAR: VALUE 1E+15 IS TOO LARGE"},
      // Values gtprep never writes: a negative tonnage, a proportion outside 0..1.
      {negative_tonnage, 1, "MOD7.PAR: SUITE 1, VARIABLE 1: NEGATIVE VALUE -2555.18"},
      {negative_in_suite_2, 1, "MOD7.PAR: SUITE 2, VARIABLE 1: NEGATIVE VALUE -.5"},
      {OneSuiteText().substr(0, OneSuiteText().size() - 3) + "1.00001\r\n", 1,
       "MOD7.PAR: SUITE 1: PROPORTION 1.00001 IS OUTSIDE 0 TO 1"},
      {OneSuiteText().substr(0, OneSuiteText().size() - 3) + "-0.25\r\n", 1,
       "MOD7.PAR: SUITE 1: PROPORTION -.25 IS OUTSIDE 0 TO 1"},
  };
  for (const Case& c : cases) {
    LoadedModel m;
    std::string error;
    EXPECT_FALSE(ParseModelParameters("MOD7.PAR", c.text, c.nmet, m, error)) << c.error;
    EXPECT_EQ(c.error, error);
  }
  // A negative grade point is read: gtprep writes one for a suite of grades
  // far above 100 % (grades of 290 % and 232 % end their table with -87).
  std::string negative_grade = OneSuiteText();
  negative_grade.replace(negative_grade.find("\r\n24 240"), 8, "\r\n24 -87.00052");
  {
    LoadedModel m;
    std::string error;
    ASSERT_TRUE(ParseModelParameters("MOD7.PAR", negative_grade, 1, m, error)) << error;
    EXPECT_EQ(-87.00052f, m.quantile[0][1][24]);
  }
  // Just below the limit is accepted.
  std::string big = OneSuiteText();
  big.replace(big.find("\r\n25 250"), 8, "\r\n999999900000000 250");
  LoadedModel m;
  std::string error;
  EXPECT_TRUE(ParseModelParameters("MOD7.PAR", big, 1, m, error)) << error;
}

class LoadModelTest : public ::testing::Test {
 protected:
  bool Load(std::vector<std::string>& lines) { return LoadModel(dir_.path(), 7, model_, lines); }
  support::TempDir dir_;
  LoadedModel model_;
};

TEST_F(LoadModelTest, LoadsBothFiles) {
  dir_.Write("7.DEF", "MOD7.GT\r\nMOD7.PAR\r\n\"TITLE, WITH COMMA\"\r\n1\r\n19,2\r\n");
  dir_.Write("MOD7.PAR", OneSuiteText());
  std::vector<std::string> lines;
  ASSERT_TRUE(Load(lines));
  EXPECT_EQ("TITLE, WITH COMMA", model_.title);
  EXPECT_EQ(2, model_.codes[1]);
  EXPECT_EQ(2, model_.nvar);
}

TEST_F(LoadModelTest, FindsFilesWithoutRegardToCase) {
  dir_.Write("7.def", "MOD7.GT\r\nMOD7.PAR\r\nT\r\n1\r\n19,2\r\n");
  dir_.Write("mod7.par", OneSuiteText());
  std::vector<std::string> lines;
  EXPECT_TRUE(Load(lines));
}

TEST_F(LoadModelTest, RefusalLines) {
  std::vector<std::string> lines;
  EXPECT_FALSE(Load(lines));
  EXPECT_EQ(std::vector<std::string>{"7.DEF: FILE NOT FOUND"}, lines);

  dir_.Write("7.DEF", "MOD7.GT\r\nMOD7.PAR\r\nT\r\n12\r\n");
  EXPECT_FALSE(Load(lines));
  EXPECT_EQ(std::vector<std::string>{"7.DEF: NUMBER OF METALS 12 IS OUTSIDE 0 TO 9"}, lines);

  // The code of variable 1 is not checked; those of the metals are.
  dir_.Write("7.DEF", "MOD7.GT\r\nMOD7.PAR\r\nT\r\n1\r\n0,47\r\n");
  EXPECT_FALSE(Load(lines));
  EXPECT_EQ(std::vector<std::string>{"7.DEF: COMMODITY CODE 47 IS OUTSIDE 1 TO 46"}, lines);

  dir_.Write("7.DEF", "MOD7.GT\r\nMOD7.PAR\r\nT\r\n1\r\n0,2\r\n");
  EXPECT_FALSE(Load(lines));
  EXPECT_EQ(std::vector<std::string>{"DATA FILE IS MISSING FOR MODEL  7 "}, lines);

  dir_.Write("mod7.par", OneSuiteText());
  dir_.Write("Mod7.Par", OneSuiteText());
  EXPECT_FALSE(Load(lines));
  EXPECT_EQ((std::vector<std::string>{"MOD7.PAR: SEVERAL FILES MATCH WITHOUT REGARD TO CASE",
                                      "DATA FILE IS MISSING FOR MODEL  7 "}),
            lines);

  dir_.Write("MOD7.PAR", "1 2\r\n0 0\r\n");
  EXPECT_FALSE(Load(lines));
  EXPECT_EQ(std::vector<std::string>{"MOD7.PAR: ENDS EARLY"}, lines);
}

}  // namespace
}  // namespace assess
