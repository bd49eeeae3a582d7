#include "common/model_param_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_models.h"

namespace common {
namespace {

using support::OneSuiteText;

TEST(ModelParamFileTest, FieldForms) {
  EXPECT_EQ(" 3             4 ", ParameterCountsLine(3, 4));
  EXPECT_EQ(" 19            10 ", ParameterCountsLine(19, 10));
  const float half = 0.5f;
  EXPECT_EQ("          0.50000", ParameterValuesLine(&half, 1));
  const float quarter = -0.25f;
  EXPECT_EQ("         -0.25000", ParameterValuesLine(&quarter, 1));
  // A single-precision tonnage shows all the digits its binary value has.
  const float tonnage = 3059999.75f;
  EXPECT_EQ("    3059999.75000", ParameterValuesLine(&tonnage, 1));
  const float big = 18704191488.0f;  // the largest shared porphyry tonnage
  EXPECT_EQ("18704191488.00000", ParameterValuesLine(&big, 1));
  const float three[] = {1.0f, 0.0f, 0.31911f};
  EXPECT_EQ("          1.00000          0.00000          0.31911", ParameterValuesLine(three, 3));
}

// Two suites of three variables with values of every form the writer meets:
// fractions, a negative factor entry, a tonnage of eleven integer digits.
// Every value is a multiple of 1/32 below 1E11, so its picture holds it
// exactly and it reads back bit for bit.
TEST(ModelParamFileTest, WrittenFileReadsBack) {
  ModelParameters m;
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
  m.quantile[1][0][25] = 99999997952.0f;
  m.quantile[0][2][3] = 0.03125f;
  const std::vector<std::string> lines = ModelParameterLines(m);
  ASSERT_EQ(1u + 2 * (26 + 3 + 1), lines.size());
  EXPECT_EQ(" 2             3 ", lines[0]);
  // Suite 1, grid level 4: 0.25 * (3 + v), with the changed third value.
  EXPECT_EQ("          0.75000          1.00000          0.03125", lines[4]);
  EXPECT_EQ("          1.00000          0.00000          0.00000", lines[27]);
  EXPECT_EQ("          0.50000", lines[30]);
  EXPECT_EQ("         -0.25000          0.00000          1.00000", lines[59]);
  EXPECT_EQ("99999997952.00000          6.75000          7.00000", lines[56]);
  const std::string text = ModelParameterText(m);
  EXPECT_EQ(" 2             3 \r\n          0.00000", text.substr(0, 36));
  EXPECT_EQ("          0.50000\r\n", text.substr(text.size() - 19));

  ModelParameters back;
  std::string error;
  ASSERT_TRUE(ParseModelParameters("P", text, 2, back, &error)) << error;
  EXPECT_EQ(m.nsuite, back.nsuite);
  EXPECT_EQ(m.nvar, back.nvar);
  EXPECT_EQ(m.quantile, back.quantile);
  EXPECT_EQ(m.factor, back.factor);
  EXPECT_EQ(m.proportion, back.proportion);
  EXPECT_EQ(text, ModelParameterText(back));
}

TEST(ModelParamFileTest, TonnageOfElevenDigitsFitsAndHundredBillionDoesNot) {
  ModelParameters m;
  m.nsuite = 2;
  m.nvar = 1;
  std::string err = "untouched";
  m.quantile[1][0][25] = 99999997952.0f;  // the float nearest 1E11, below it
  EXPECT_TRUE(CheckTonnageFields("MOD.PAR", m, &err));
  EXPECT_EQ("untouched", err);
  m.quantile[1][0][25] = 100000006144.0f;  // the next float
  EXPECT_FALSE(CheckTonnageFields("MOD.PAR", m, &err));
  EXPECT_EQ("MOD.PAR: TONNAGE 1E+11 OF SUITE 2 DOES NOT FIT ITS FIELD", err);
  m.nsuite = 1;  // suites beyond NSUITE are not written, so not checked
  EXPECT_TRUE(CheckTonnageFields("MOD.PAR", m, &err));
}

TEST(ModelParamFileTest, ReadsFieldsWithoutRegardToLines) {
  ModelParameters m;
  m.quantile[3][0][0] = 9.0f;  // capacity is cleared before the load
  std::string error;
  ASSERT_TRUE(ParseModelParameters("MOD7.PAR", OneSuiteText(), 1, m, &error)) << error;
  EXPECT_EQ(1, m.nsuite);
  EXPECT_EQ(2, m.nvar);
  EXPECT_EQ(25.0f, m.quantile[0][0][25]);
  EXPECT_EQ(250.0f, m.quantile[0][1][25]);
  EXPECT_EQ(0.5f, m.factor[0][1][0]);
  EXPECT_EQ(0.75f, m.factor[0][1][1]);
  EXPECT_EQ(1.0f, m.proportion[0]);
  EXPECT_EQ(0.0f, m.quantile[3][0][0]);
}

TEST(ModelParamFileTest, Refusals) {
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
    ModelParameters m;
    std::string error;
    EXPECT_FALSE(ParseModelParameters("MOD7.PAR", c.text, c.nmet, m, &error)) << c.error;
    EXPECT_EQ(c.error, error);
  }
  // A negative grade point is read: gtprep writes one for a suite of grades
  // far above 100 % (grades of 290 % and 232 % end their table with -87).
  std::string negative_grade = OneSuiteText();
  negative_grade.replace(negative_grade.find("\r\n24 240"), 8, "\r\n24 -87.00052");
  {
    ModelParameters m;
    std::string error;
    ASSERT_TRUE(ParseModelParameters("MOD7.PAR", negative_grade, 1, m, &error)) << error;
    EXPECT_EQ(-87.00052f, m.quantile[0][1][24]);
  }
  // A proportion up to 1 + 2^-20 is read as rounding, above it refused.
  // Bounds worked by hand: 1 + 2^-23 is the float after 1, 1 + 2^-20 is
  // 1.00000095367431640625 and the float after it 1.00000107288360595703125.
  struct ProportionCase {
    const char* text;
    bool accepted;
    float read;
  };
  const ProportionCase proportions[] = {
      {"1.00000005960464477539062500000000001", true, 1.0f + 0x1p-23f},
      {"1.0000001", true, 1.0f + 0x1p-23f},
      {"1.00000095367431640625", true, 1.0f + 0x1p-20f},
      {"0", true, 0.0f},
      {"1.00000107288360595703125", false, 0.0f},
      {"1.00001", false, 0.0f},
      {"1.5", false, 0.0f},
      {"-1E-30", false, 0.0f},
  };
  for (const ProportionCase& c : proportions) {
    std::string text = OneSuiteText();
    text.replace(text.size() - 3, 1, c.text);
    ModelParameters m;
    std::string error;
    const bool read = ParseModelParameters("MOD7.PAR", text, 1, m, &error);
    EXPECT_EQ(c.accepted, read) << c.text << ": " << error;
    if (c.accepted) {
      EXPECT_EQ(c.read, m.proportion[0]) << c.text;
    } else {
      EXPECT_NE(std::string::npos, error.find("IS OUTSIDE 0 TO 1")) << c.text << ": " << error;
    }
  }
  // Just below the limit is accepted.
  std::string big = OneSuiteText();
  big.replace(big.find("\r\n25 250"), 8, "\r\n999999900000000 250");
  ModelParameters m;
  std::string error;
  EXPECT_TRUE(ParseModelParameters("MOD7.PAR", big, 1, m, &error)) << error;
}

}  // namespace
}  // namespace common
