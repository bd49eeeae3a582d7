#pragma once
// The kestone program: replays every recorded run of the areas named on the
// command line and checks each against its record (econ/replay.h); with
// --deposits it writes the replayed deposits (econ/deposits_csv.h). With a
// scenario it screens every deposit and stores the screening in each area's
// record, in one transaction per area, replacing an earlier screening of
// the same scenario name (econ/economic_record.h); a record of an older
// format is upgraded first, its backup kept, as kestonb upgrades it.
//
// Each area's lock is taken as kestonb takes it and held to the end, the
// record is read with the loader's checks, and the deposits file, staged
// under a temporary name, is renamed into place only when every area is
// replayed; the screenings are stored after that, area by area. Exit
// status: 0; 2 for a usage error or a refused area (nothing written); 1 for
// an output or a record that cannot be written. Every failure is one
// line on the error stream. With the interrupt handlers installed, a signal
// ends the replay between blocks of iterations: common::Interrupted is
// thrown, and the staged file goes as the stack unwinds.

#include <iosfwd>
#include <string>
#include <vector>

namespace econ {

/// The whole program for `args` (without the program name); progress goes
/// to `err` as one line per run.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace econ
