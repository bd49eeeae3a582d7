#pragma once
// The command line of kestonr, read with getopt_long:
//   kestonr [-C DIR] [-o|--output DIR] [-f|--format LIST] SHORT...
//   kestonr [options] --combine NAME SHORT SHORT...
//   kestonr [-C DIR] --table OUT.csv SHORT...
//   kestonr [options] --combine NAME --map TRACTS.geojson [--map-id PROPERTY]
//           [--map-value mean|at_least_50|density] [--map-scenario NAME]
//           SHORT SHORT...
//   kestonr -h|--help | --version
// Options may stand anywhere among the short names ("--format=csv" or
// "--format csv"); "--" ends them. LIST is a comma list of text, csv, json
// and html (default: all). A usage error is one line in the style of
// kestonb's: "kestonr: unknown option --bogus (see kestonr --help)".

#include <string>
#include <vector>

namespace report {

struct Formats {
  bool text = true, csv = true, json = true, html = true;
  bool AnyFile() const { return csv || json || html; }
};

struct Options {
  std::string dir = ".";  ///< -C: where the records are, and what --output is relative to
  std::string output;     ///< --output; empty for each area's folder SHORT-report/ in DIR
  Formats formats;
  std::vector<std::string> areas;   ///< the short names, in command-line order
  std::string combine;              ///< --combine NAME; empty without it
  std::string table;                ///< --table OUT.csv (relative to -C); empty without it
  std::string map;                  ///< --map TRACTS.geojson (relative to -C); empty without it
  std::string map_id = "tract_id";  ///< --map-id: the features' property holding the tract id
  std::string map_value = "mean";   ///< --map-value: mean, at_least_50 or density
  std::string map_scenario;         ///< --map-scenario: a screening's name; empty without it
  bool help = false, version = false;
};

/// True when `name` can be an area's short name: 1 to 8 letters, digits, "_"
/// or "-", not beginning with "-".
bool IsShortName(const std::string& name);

/// Reads `args` (without the program name). false with the one-line `error`
/// for a usage error; --help and --version are taken wherever they stand.
bool ParseCommandLine(const std::vector<std::string>& args, Options* options, std::string* error);

}  // namespace report
