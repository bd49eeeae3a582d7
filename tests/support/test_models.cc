/*
 * Builds model files for the sessions, either by filling a ModelParameters and formatting it or by
 * joining literal lines.
 */
#include "tests/support/test_models.h"

#include "common/model_param_file.h"

namespace support {

std::string RisingModelText(int nsuite, float tonnage, float grade) {
  common::ModelParameters m;
  m.nsuite = nsuite;
  m.nvar = 3;
  for (int s = 0; s < nsuite; ++s) {
    // Equal shares that add up to 1: two suites get 0.5 each.
    m.proportion[s] = 1.0f / static_cast<float>(nsuite);
    for (int v = 0; v < 3; ++v) {
      m.factor[s][v][v] = 1.0f;
      // With tonnage 10000, the second suite's last level is 10000 x 26 x 2 = 520000. Variable 0
      // takes the tonnage branch, so the grade is not divided by zero.
      for (int l = 0; l < 26; ++l)
        m.quantile[s][v][l] =
            (v == 0 ? tonnage : grade / static_cast<float>(v)) * (l + 1) * (s + 1);
    }
  }
  return common::ModelParameterText(m);
}

std::string OneSuiteText(const std::string& first_line) {
  std::string text = first_line + "\r\n";
  for (int l = 0; l < 26; ++l) text += std::to_string(l) + " " + std::to_string(10 * l) + "\r\n";
  text += "1 0\r\n0.5 0.75\r\n1\r\n";
  return text;
}

void WriteModels7And8(const TempDir& dir) {
  dir.CopyIn(SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT");
  // The second line must match the parameter file name written next.
  dir.Write("7.DEF", "MOD7.GT\r\nMOD7.PAR\r\nCOPPER GOLD\r\n2\r\n19,2,4\r\n");
  dir.Write("MOD7.PAR", RisingModelText(2, 10000.0f, 0.5f));
  dir.Write("8.DEF", "MOD8.GT\r\nMOD8.PAR\r\nZINC COPPER\r\n2\r\n19,7,2\r\n");
  dir.Write("MOD8.PAR", RisingModelText(1, 30000.0f, 2.0f));
}

}  // namespace support
