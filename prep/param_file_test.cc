/*
 * Checks the parameter file's text and the limit of its tonnage field on a PrepState filled by
 * hand. The tests start from OneSuiteModel and enlarge or alter their own copy, so no data file is
 * read.
 */
#include "prep/param_file.h"

#include <gtest/gtest.h>

#include "common/format.h"

namespace prep {
namespace {

// The variable count includes the tonnage, hence nmet = nvar - 1. Slots from 2 up stay zero
// whatever nvar is.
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
  // This row has unit length, as a correlation factor needs: 0.0625 + 0.9375 = 1.
  state.factors[0][1][0] = -0.25f;
  state.factors[0][1][1] = 0.96825f;
  return state;
}

TEST(ParameterFile, OneSuiteOfTwoVariablesHasThirtyLines) {
  const std::vector<std::string> lines = ParameterFileLines(OneSuiteModel(2));
  // One heading line, 26 grid lines, 2 factor rows and 1 proportion make 30.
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
  std::string error;
  EXPECT_TRUE(CheckTonnageFields(state, &error));
  EXPECT_EQ("", error);
  // 11 digits, the point and 5 decimals fill all 17 characters, leaving no leading blank.
  EXPECT_EQ("99999997952.00000", common::ParameterValuesLine(&state.quantiles[0][0][25], 1));
  // Floats are 8192 apart at this size, so no tonnage can lie between the two tested.
  state.quantiles[0][0][25] = 100000006144.0f;  // the next float
  EXPECT_FALSE(CheckTonnageFields(state, &error));
  EXPECT_EQ("MOD.PAR: TONNAGE 1E+11 OF SUITE 1 DOES NOT FIT ITS FIELD", error);
}

}  // namespace
}  // namespace prep
