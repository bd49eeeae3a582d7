#pragma once
// Plan files whose keys stand on the lines that the plan tests name, for the
// reader's unit tests and the end-to-end batch tests alike.

#include <string>

namespace support {

// The area's keys on the lines the area cases name.
inline const std::string kAreaPlan =
    "[area]\n"                                    // 1
    "iterations = 4999\n"                         // 2
    "resume = false\n"                            // 3
    "requested_by = \"A. Assessor\"\n"            // 4
    "short_name = \"TRACT1\"\n"                   // 5
    "area_name = \"Tract 1, porphyry copper\"\n"  // 6
    "# the seed of the area's first run\n"        // 7
    "seed = 12345\n"                              // 8
    "\n"                                          // 9
    "[[run]]\n"                                   // 10
    "model = 17\n"                                // 11
    "quantiles = [1, 3, 8]\n";                    // 12

// The second run's keys on the lines the run cases name.
inline const std::string kRunPlan =
    "[area]\n"                          // 1
    "short_name = \"TRACT1\"\n"         // 2
    "requested_by = \"A. Assessor\"\n"  // 3
    "area_name = \"Tract 1\"\n"         // 4
    "seed = 12345\n"                    // 5
    "\n"                                // 6
    "[[run]]\n"                         // 7
    "model = 17\n"                      // 8
    "quantiles = [1, 3, 8]\n"           // 9
    "\n"                                // 10
    "[[run]]\n"                         // 11
    "model = 28\n"                      // 12
    "p0 = 0.2\n"                        // 13
    "quantiles = [0, 1, 2, 4, 8]\n"     // 14
    "add = false\n";                    // 15

/// `text` with its line `n` (from 1) replaced by `line`.
inline std::string WithLine(const std::string& text, int n, const std::string& line) {
  std::size_t begin = 0;
  for (int i = 1; i < n; ++i) begin = text.find('\n', begin) + 1;
  const std::size_t end = text.find('\n', begin);
  return text.substr(0, begin) + line + text.substr(end);
}

}  // namespace support
