#include "prep/param_file.h"

#include "common/format.h"

namespace prep {

std::string CountsLine(int nsuite, int nvar) {
  std::string line = common::PlainInt(nsuite);
  common::NextZone(line);
  line += common::PlainInt(nvar);
  return line;
}

std::string ValuesLine(const float* values, int count) {
  std::string line;
  for (int i = 0; i < count; ++i) {
    line += common::FormatPicture(kValuePicture, {static_cast<double>(values[i])});
  }
  return line;
}

std::vector<std::string> ParameterFileLines(const PrepState& state) {
  const int nvar = state.nvar();
  std::vector<std::string> lines;
  lines.push_back(CountsLine(state.nsuite(), nvar));
  for (int s = 0; s < state.nsuite(); ++s) {
    for (int p = 0; p < kGrid; ++p) {
      float row[kMaxVars];
      for (int v = 0; v < nvar; ++v) row[v] = state.quantiles[s][v][p];
      lines.push_back(ValuesLine(row, nvar));
    }
    for (int r = 0; r < nvar; ++r) lines.push_back(ValuesLine(state.factors[s][r].data(), nvar));
    lines.push_back(ValuesLine(&state.suites[s].proportion, 1));
  }
  return lines;
}

std::string CheckTonnageFields(const PrepState& state) {
  for (int s = 0; s < state.nsuite(); ++s) {
    for (int p = 0; p < kGrid; ++p) {
      const float t = state.quantiles[s][0][p];
      if (static_cast<double>(t) >= 1e11) {
        return state.def.parameter_file + ": TONNAGE " + common::PlainRealTrimmed(t) +
               " OF SUITE " + std::to_string(s + 1) + " DOES NOT FIT ITS FIELD";
      }
    }
  }
  return std::string();
}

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

std::string ElapsedLine(float seconds) {
  return "ELAPSED TIME(SECONDS)= " + common::PlainReal(seconds);
}

float SecondsOfDay(long hundredths) {
  return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

}  // namespace prep
