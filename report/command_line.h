#pragma once
// The command line of kestonr:
//   kestonr [-C DIR] [--output DIR] [--format LIST] SHORT...
//   kestonr [options] --combine NAME SHORT SHORT...
//   kestonr --help | --version
// Options may stand anywhere among the short names; "--" ends them. LIST is
// a comma list of text, csv, json and html (default: all).

#include <string>
#include <vector>

namespace report {

struct Formats {
  bool text = true, csv = true, json = true, html = true;
  bool AnyFile() const { return csv || json || html; }
};

struct Options {
  std::string dir = ".";  ///< -C: where the records are, and what --output is relative to
  std::string output;     ///< --output; empty for DIR itself
  Formats formats;
  std::vector<std::string> areas;  ///< the short names, in command-line order
  std::string combine;             ///< --combine NAME; empty without it
  bool help = false, version = false;
};

/// True when `name` can be an area's short name: 1 to 8 letters, digits, "_"
/// or "-", not beginning with "-".
bool IsShortName(const std::string& name);

/// Reads `args` (without the program name). false with the one-line `error`
/// for a usage error; --help and --version are taken wherever they stand.
bool ParseCommandLine(const std::vector<std::string>& args, Options* options, std::string* error);

}  // namespace report
