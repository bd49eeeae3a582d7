#pragma once
// Small model parameter files for end-to-end sessions.

#include <string>

#include "tests/support/temp_dir.h"

namespace support {

/// The answers that run model 7 of WriteModels7And8 (quantiles 1, 2, 5, seed
/// 4242) and model 8 (five quantiles, p0 0.3).
inline const std::string kRunCopperGold7 = "2\n7\n3\n1,2,5\n\n4242\n";
inline const std::string kRunZincCopper8 = "2\n8\n5\n0,1,2,3,6\n0.3\n";

/// The parameter file of a model of `nsuite` equal suites, NVAR = 3 (tonnage
/// and two grades), identity factors, and tables that rise with the grid
/// level and the suite: tonnage x (level + 1) x (suite + 1), grade / v x the same.
std::string RisingModelText(int nsuite, float tonnage, float grade);

/// A parameter file of one suite, NVAR = 2: grid values l and 10 l for
/// l = 0 to 25, the factor rows "1 0" and "0.5 0.75", proportion 1; its
/// first line `first_line`.
std::string OneSuiteText(const std::string& first_line = "1 2");

/// Writes TNTABLE.DAT and two models into `dir`: model 7, copper and gold in
/// two suites (RisingModelText(2, 10000, 0.5)), and model 8, zinc and copper
/// in one (RisingModelText(1, 30000, 2)).
void WriteModels7And8(const TempDir& dir);

}  // namespace support
