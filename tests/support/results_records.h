#pragma once
// The records of a results file (totals or scratch) read by the tests' own
// reader (MbfField), for checks against what kestonr reports.

#include <string>
#include <vector>

namespace support {

/// Each iteration's 46 amounts of a results file (totals or scratch):
/// records 2 to iterations + 1. Empty when the file is shorter.
std::vector<std::vector<float>> ResultsRecords(const std::string& bytes, int iterations);

}  // namespace support
