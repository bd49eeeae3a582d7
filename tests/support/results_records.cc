/*
 * Cuts a results file into 46 floats per iteration, failing the test and returning nothing when it
 * is too short.
 */
#include "tests/support/results_records.h"

#include <gtest/gtest.h>

#include "tests/support/mbf_reference.h"

namespace support {

std::vector<std::vector<float>> ResultsRecords(const std::string& bytes, int iterations) {
  std::vector<std::vector<float>> records;
  if (bytes.size() < 184u * (iterations + 1)) {
    ADD_FAILURE() << "a results file of " << bytes.size() << " bytes for " << iterations
                  << " iterations";
    return records;
  }
  for (int k = 1; k <= iterations; ++k) {
    std::vector<float> r;
    // Starting at k = 1 skips the first record; k = 2, c = 3 reads at 368 + 12 = 380.
    for (int c = 0; c < 46; ++c) r.push_back(MbfField(bytes, 184u * k + 4u * c));
    records.push_back(std::move(r));
  }
  return records;
}

}  // namespace support
