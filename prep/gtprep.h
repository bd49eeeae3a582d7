#pragma once
// gtprep: prepares a model for kestonb from the grade-tonnage data of its
// known deposits. One pass: the normal table, the model number and report
// name (command line or prompts), the model definition file, the data and
// suites, the mean products, EMPDIST, the correlations and factors, then the
// model parameter file and the report.
//
// Both output files are written complete under temporary names and renamed
// at the end, so a refused or failed run leaves the old files as they were.
// A refusal is one line on the screen, file name first, and exit status 1.
// Neither output may be one of the inputs or the other output
// (prep/output_check.h).

#include <iostream>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/console.h"

namespace prep {

struct RunSettings {
  /// Folder of every file the run reads and writes (the current folder: ".").
  std::string dir = ".";
  /// The command-line arguments after the program name.
  std::vector<std::string> arguments;
  /// Where the end of scripted input is reported (standard error).
  std::ostream* errors = &std::cerr;
};

/// Runs the whole program; returns the exit status (0 when complete).
int Run(const RunSettings& settings, common::Console& console, const common::Clock& clock);

}  // namespace prep
