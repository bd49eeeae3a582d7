#pragma once
// Small model parameter files for end-to-end sessions.

#include <string>

namespace support {

/// The parameter file of a model of `nsuite` equal suites, NVAR = 3 (tonnage
/// and two grades), identity factors, and tables that rise with the grid
/// level and the suite: tonnage x (level + 1) x (suite + 1), grade / v x the same.
std::string RisingModelText(int nsuite, float tonnage, float grade);

}  // namespace support
