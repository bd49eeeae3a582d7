#pragma once
// An assessment record made from an area's classic files by an independent
// reading (the area main file's three lines, the results records through
// MbfField), for end-to-end tests of kestonr while it cannot read SHORT.db
// itself. It holds what kestonr reports: texts, iterations, the runs' inputs
// and amounts, the totals.

#include <string>
#include <vector>

#include "record/area_record.h"

namespace support {

/// Each iteration's 46 amounts of a results file (totals or scratch):
/// records 2 to iterations + 1. Empty when the file is shorter.
std::vector<std::vector<float>> ResultsRecords(const std::string& bytes, int iterations);

/// What the test knows of one run: the answers of its dialogue and a copy of
/// its scratch file.
struct ClassicRun {
  int model = 0;
  std::vector<int> quantiles;
  float p0 = -1.0f;  ///< below 0: the default was taken
  int seed = 0;
  bool added = false;
  std::string scratch_file;
};

/// The record of area `short_name` in `dir`: the main file's texts, the
/// totals file and the given runs, with a commodity wherever some iteration
/// has it.
record::AreaRecord ClassicRecord(const std::string& dir, const std::string& short_name,
                                 int iterations, const std::vector<ClassicRun>& runs);

}  // namespace support
