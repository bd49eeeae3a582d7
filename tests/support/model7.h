#pragma once
// Model 7 of the end-to-end kestonb tests, and the answers that start its
// area and run it.

#include <string>

namespace support {

/// Area A of 10 iterations, then model 7 with quantiles 1, 2, 3 and seed 12345.
inline const std::string kStartAreaA = "1\nA\n10\nR\nF\n";
inline const std::string kRunModel7 = "2\n7\n3\n1,2,3\n\n12345\n";

/// The definition of model 7: tonnage and copper, parameter file MOD7.PAR.
inline constexpr const char* kDef7 = "MOD7.GT\r\nMOD7.PAR\r\nTEST MODEL\r\n1\r\n19,2\r\n";

/// The parameter file of model 7: one suite of tonnage and copper, level l
/// (from 1) holding 1000 l tonnes and 0.1 l percent; `first` is the line of
/// NSUITE and NVAR, `factor` the 2 x 2 factor, `proportion` the suite's.
inline std::string Mod7(const std::string& first = "1 2", const std::string& factor = "1 0\r\n0 1",
                        const std::string& proportion = "1") {
  std::string text = first + "\r\n";
  for (int l = 1; l <= 26; ++l) {
    text += std::to_string(1000 * l) + " " + std::to_string(l / 10) + "." + std::to_string(l % 10) +
            "\r\n";
  }
  return text + factor + "\r\n" + proportion + "\r\n";
}

}  // namespace support
