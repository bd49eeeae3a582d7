/*
 * Compares the heading and closing lines character by character, blanks included, using fixed
 * times instead of the clock.
 */
#include "prep/prep_report.h"

#include <gtest/gtest.h>

namespace prep {
namespace {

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
  // 2672200 hundredths are 26722 seconds: 7 * 3600 + 25 * 60 + 22, hence 07:25:22.
  EXPECT_EQ(expected, ReportHeader(state, common::Date{2026, 12, 23}, 2672200));
}

TEST(Report, ClosingLines) {
  // 86399.40 seconds: the fraction is dropped, so the time cannot round up to 24:00:00.
  EXPECT_EQ("FINISHED AT 23:59:59", FinishedLine(8639940));
  EXPECT_EQ("ELAPSED TIME(SECONDS)=  12.34 ", ElapsedLine(12.34f));
  // Across midnight the elapsed time is negative: 00:00:01 minus 23:59:59.
  const float elapsed =
      static_cast<float>(static_cast<double>(SecondsOfDay(100)) - SecondsOfDay(8639900));
  // 1 - 86399 = -86398, exact in floats; the minus sign takes the place of the leading blank.
  EXPECT_EQ("ELAPSED TIME(SECONDS)= -86398 ", ElapsedLine(elapsed));
  EXPECT_EQ(26722.0f, SecondsOfDay(2672200));
  EXPECT_EQ(0.01f, SecondsOfDay(1));
}

}  // namespace
}  // namespace prep
