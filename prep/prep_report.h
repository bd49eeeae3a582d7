#pragma once
// The lines of the preparation report: "GTPREP RESULTS", "GENERATED ON
// mm-dd-yyyy", "STARTED AT hh:mm:ss", the definition lines, the messages, a
// copy of the parameter file, then "FINISHED AT hh:mm:ss" and "ELAPSED
// TIME(SECONDS)= " with the seconds.

#include <string>
#include <vector>

#include "common/clock.h"
#include "prep/prep_state.h"

namespace prep {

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
