#include "prep/param_file.h"

#include <gtest/gtest.h>

#include "common/format.h"

namespace prep {
namespace {

TEST(ParameterFile, FieldForms) {
  EXPECT_EQ(" 3             4 ", CountsLine(3, 4));
  EXPECT_EQ(" 19            10 ", CountsLine(19, 10));
  const float half = 0.5f;
  EXPECT_EQ("          0.50000", ValuesLine(&half, 1));
  const float quarter = -0.25f;
  EXPECT_EQ("         -0.25000", ValuesLine(&quarter, 1));
  // A single-precision tonnage shows all the digits its binary value has.
  const float tonnage = 3059999.75f;
  EXPECT_EQ("    3059999.75000", ValuesLine(&tonnage, 1));
  const float big = 18704191488.0f;  // the largest shared porphyry tonnage
  EXPECT_EQ("18704191488.00000", ValuesLine(&big, 1));
  const float three[] = {1.0f, 0.0f, 0.31911f};
  EXPECT_EQ("          1.00000          0.00000          0.31911", ValuesLine(three, 3));
}

PrepState OneSuiteModel(int nvar) {
  PrepState state;
  state.def.nmet = nvar - 1;
  state.def.parameter_file = "MOD.PAR";
  state.suites = {Suite{0, 0, 3, 1.0f}};
  state.quantiles.assign(1, {});
  for (int p = 0; p < kGrid; ++p) {
    state.quantiles[0][0][p] = 5.0f + 0.4f * static_cast<float>(p);
    state.quantiles[0][1][p] = 0.25f;
  }
  state.factors.assign(1, Matrix{});
  state.factors[0][0][0] = 1.0f;
  state.factors[0][1][0] = -0.25f;
  state.factors[0][1][1] = 0.96825f;
  return state;
}

TEST(ParameterFile, OneSuiteOfTwoVariablesHasThirtyLines) {
  const std::vector<std::string> lines = ParameterFileLines(OneSuiteModel(2));
  ASSERT_EQ(30u, lines.size());
  EXPECT_EQ(" 1             2 ", lines[0]);
  EXPECT_EQ("          5.00000          0.25000", lines[1]);
  EXPECT_EQ("         15.00000          0.25000", lines[26]);
  EXPECT_EQ("          1.00000          0.00000", lines[27]);
  EXPECT_EQ("         -0.25000          0.96825", lines[28]);
  EXPECT_EQ("          1.00000", lines[29]);
  EXPECT_EQ(" 1             2 \r\n          5.00000          0.25000\r\n",
            common::JoinLines({lines[0], lines[1]}));
}

TEST(ParameterFile, LinesPerSuiteAndWidthFollowNvar) {
  PrepState state = OneSuiteModel(3);
  state.suites.push_back(Suite{1, 1, 5, 0.5f});
  state.quantiles.resize(2);
  state.factors.resize(2);
  const std::vector<std::string> lines = ParameterFileLines(state);
  ASSERT_EQ(1u + 2 * (26 + 3 + 1), lines.size());
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const bool proportion = i % 30 == 0;
    EXPECT_EQ(proportion ? 17u : 51u, lines[i].size()) << i;
  }
}

TEST(ParameterFile, TonnageOfElevenDigitsFitsAndHundredBillionDoesNot) {
  PrepState state = OneSuiteModel(2);
  state.quantiles[0][0][25] = 99999997952.0f;  // the float nearest 1E11, below it
  EXPECT_EQ("", CheckTonnageFields(state));
  EXPECT_EQ("99999997952.00000", ValuesLine(&state.quantiles[0][0][25], 1));
  state.quantiles[0][0][25] = 100000006144.0f;  // the next float
  EXPECT_EQ("MOD.PAR: TONNAGE 1E+11 OF SUITE 1 DOES NOT FIT ITS FIELD", CheckTonnageFields(state));
}

TEST(Report, HeaderLines) {
  PrepState state;
  state.model_number = 77;
  state.def.data_file = "GT77.DAT";
  state.def.parameter_file = "MOD77.PAR";
  state.def.title = "PORPHYRY CU-AU-AG, TEST FIXTURE";
  state.def.nmet = 1;
  state.def.codes = {19, 2};
  const std::vector<std::string> expected = {
      "GTPREP RESULTS",
      "GENERATED ON 12-23-2026",
      "STARTED AT 07:25:22",
      "INPUT FILE=GT77.DAT",
      "GENERATED FILE = MOD77.PAR",
      "MODEL NUMBER  77 ",
      "PORPHYRY CU-AU-AG, TEST FIXTURE",
      "NUMBER OF METALS =  1 ",
      " 19  (TONNES)",
      " 2  (COPPER')",
  };
  EXPECT_EQ(expected, ReportHeader(state, common::Date{2026, 12, 23}, 2672200));
}

TEST(Report, ClosingLines) {
  EXPECT_EQ("FINISHED AT 23:59:59", FinishedLine(8639940));
  EXPECT_EQ("ELAPSED TIME(SECONDS)=  12.34 ", ElapsedLine(12.34f));
  // Across midnight the elapsed time is negative: 00:00:01 minus 23:59:59.
  const float elapsed =
      static_cast<float>(static_cast<double>(SecondsOfDay(100)) - SecondsOfDay(8639900));
  EXPECT_EQ("ELAPSED TIME(SECONDS)= -86398 ", ElapsedLine(elapsed));
  EXPECT_EQ(26722.0f, SecondsOfDay(2672200));
  EXPECT_EQ(0.01f, SecondsOfDay(1));
}

}  // namespace
}  // namespace prep
