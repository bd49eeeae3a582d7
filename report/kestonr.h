#pragma once
// The kestonr program: reads the assessment records "<SHORT>.db" named on
// the command line and writes their summaries (standard output, JSON, CSV,
// an HTML page with SVG charts), or the sum of several areas with --combine,
// which also writes the sum as a region record "<NAME>.db" (in the --output
// folder, else beside the records) that later combines read as a member.
//
// Exit status: 0; 2 for a usage error, a missing or unreadable record or
// refused areas; 1 for an output that cannot be written and for a region
// record whose name is taken. Every failure is one line on the error stream
// naming the file or the area.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "record/area_record.h"
#include "record/load_status.h"
#include "report/region_output.h"

namespace report {

/// Reads the record file `name` in folder `dir` (found as record::LoadRecord
/// finds it) whole into `record`. Anything but kLoaded comes with `error`,
/// one line naming the file found.
using RecordLoader =
    std::function<record::LoadStatus(const std::string& dir, const std::string& name,
                                     record::AreaRecord* record, std::string* error)>;

/// How the program reaches the records.
struct RecordAccess {
  RecordLoader load;  ///< the whole record
  /// The identity, the runs without their amounts and the totals, as
  /// --combine needs them; empty: `load`.
  RecordLoader load_totals;
  /// Writes a region record into a new file; empty: --combine refuses.
  RegionWriter write_region;
  /// The time a region record is made, ISO 8601 local time with offset.
  std::function<std::string()> now;
};

/// The whole program for `args` (without the program name).
int Run(const std::vector<std::string>& args, const RecordAccess& access, std::ostream& out,
        std::ostream& err);
/// The same with `load` alone, for reports that write no region.
int Run(const std::vector<std::string>& args, const RecordLoader& load, std::ostream& out,
        std::ostream& err);

}  // namespace report
