/*
 * Fills a ModelParameters in memory and returns it as parameter file text.
 */
#include "tests/support/test_models.h"

#include "common/model_param_file.h"

namespace support {

std::string RisingModelText(int nsuite, float tonnage, float grade) {
  common::ModelParameters m;
  m.nsuite = nsuite;
  m.nvar = 3;
  for (int s = 0; s < nsuite; ++s) {
    m.proportion[s] = 1.0f / static_cast<float>(nsuite);
    for (int v = 0; v < 3; ++v) {
      m.factor[s][v][v] = 1.0f;
      // Variable 0 takes the tonnage, so v never divides as zero; grade 6 at v = 2, l = 1, s = 1
      // gives 3 x 2 x 2 = 12.
      for (int l = 0; l < 26; ++l)
        m.quantile[s][v][l] =
            (v == 0 ? tonnage : grade / static_cast<float>(v)) * (l + 1) * (s + 1);
    }
  }
  return common::ModelParameterText(m);
}

}  // namespace support
