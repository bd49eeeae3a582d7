#pragma once
// The kestonr program: reads the assessment records "<SHORT>.db" named on
// the command line and writes their summaries (standard output, JSON, CSV,
// an HTML page with SVG charts), or the sum of several areas with --combine.
//
// Exit status: 0; 2 for a usage error, a missing or unreadable record or
// refused areas; 1 for an output that cannot be written. Every failure is
// one line on the error stream naming the file or the area.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "record/area_record.h"
#include "record/load_status.h"

namespace report {

/// Reads the record file `name` in folder `dir` (found as record::LoadRecord
/// finds it) whole into `record`. Anything but kLoaded comes with `error`,
/// one line naming the file found.
using RecordLoader =
    std::function<record::LoadStatus(const std::string& dir, const std::string& name,
                                     record::AreaRecord* record, std::string* error)>;

/// The whole program for `args` (without the program name).
int Run(const std::vector<std::string>& args, const RecordLoader& load, std::ostream& out,
        std::ostream& err);

}  // namespace report
