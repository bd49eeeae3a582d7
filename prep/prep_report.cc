/*
 * Builds the report's heading and closing lines as text and leaves writing them to the caller.
 * Clock times arrive as hundredths of a second since midnight, while the elapsed time is already
 * in seconds.
 */
#include "prep/prep_report.h"

#include "common/format.h"

namespace prep {

std::vector<std::string> ReportHeader(const PrepState& state, const common::Date& date,
                                      long started_hundredths) {
  std::vector<std::string> lines;
  lines.push_back("GTPREP RESULTS");
  lines.push_back("GENERATED ON " + common::FormatDate(date));
  lines.push_back("STARTED AT " + common::FormatTimeOfDay(started_hundredths));
  lines.push_back("INPUT FILE=" + state.def.data_file);
  lines.push_back("GENERATED FILE = " + state.def.parameter_file);
  lines.push_back("MODEL NUMBER " + common::PlainInt(state.model_number));
  lines.push_back(state.def.title);
  lines.push_back("NUMBER OF METALS = " + common::PlainInt(state.def.nmet));
  // The tonnage unit's code comes first, so one metal with codes 19 and 2 gives two lines.
  for (int code : state.def.codes) {
    lines.push_back(common::PlainInt(code) + " (" +
                    std::string(common::CommodityName(code, common::CommoditySpelling::kPrep)) +
                    ")");
  }
  return lines;
}

std::string FinishedLine(long hundredths) {
  return "FINISHED AT " + common::FormatTimeOfDay(hundredths);
}

// A negative value, from a run across midnight, is printed as it stands.
std::string ElapsedLine(float seconds) {
  return "ELAPSED TIME(SECONDS)= " + common::PlainReal(seconds);
}

// Late in the day floats are 1/128 second apart, so hundredths are then only approximate.
float SecondsOfDay(long hundredths) {
  return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

}  // namespace prep
