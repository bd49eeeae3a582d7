#pragma once
// The model parameter file and the lines of the preparation report.
//
// Parameter file (CR LF line ends), 1 + NSUITE * (27 + NVAR) lines:
//   NSUITE and NVAR in plain integer form, the second in the next print zone;
//   per suite: 26 lines of the NVAR quantile values at one grid point,
//   NVAR lines of the Cholesky factor rows, 1 line with the suite proportion.
// Every value goes through the picture "###########.#####" (17 characters,
// 5 decimals), with no separator between values.
//
// Report: "GTPREP RESULTS", "GENERATED ON mm-dd-yyyy", "STARTED AT hh:mm:ss",
// the definition lines, the messages, a copy of the parameter file, then
// "FINISHED AT hh:mm:ss" and "ELAPSED TIME(SECONDS)= " with the seconds.

#include <string>
#include <vector>

#include "common/clock.h"
#include "prep/prep_state.h"

namespace prep {

inline constexpr const char* kValuePicture = "###########.#####";

/// The first line: " 3             4 " for 3 suites of 4 variables.
std::string CountsLine(int nsuite, int nvar);
/// Values written one after the other through the value picture.
std::string ValuesLine(const float* values, int count);

/// Every line of the parameter file, without line ends.
std::vector<std::string> ParameterFileLines(const PrepState& state);

/// The tonnage field holds 11 integer digits that still read back: a point of
/// 1E11 or more is refused with "<parameter file>: TONNAGE t OF SUITE s DOES
/// NOT FIT ITS FIELD". Empty when every tonnage fits.
std::string CheckTonnageFields(const PrepState& state);

/// The header of the report: from "GTPREP RESULTS" to the commodity lines.
std::vector<std::string> ReportHeader(const PrepState& state, const common::Date& date,
                                      long started_hundredths);

/// "FINISHED AT hh:mm:ss".
std::string FinishedLine(long hundredths);
/// "ELAPSED TIME(SECONDS)= " with the seconds in plain form.
std::string ElapsedLine(float seconds);

/// Seconds since midnight as the single-precision time of day.
float SecondsOfDay(long hundredths);

}  // namespace prep
