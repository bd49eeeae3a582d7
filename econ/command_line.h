#pragma once
// The command line of kestone:
//   kestone [-C DIR] [OPTIONS] SCENARIO.toml SHORT...
//   kestone [-C DIR] [--deposits FILE.csv] SHORT...
//   kestone --help | --version
// A first operand ending in ".toml" is the scenario, every other operand a
// short name. Options may stand anywhere among the operands; "--" ends them.

#include <string>
#include <vector>

namespace econ {

struct Options {
  std::string dir = ".";           ///< -C: the folder of the areas and their models
  std::string deposits;            ///< --deposits FILE (relative to -C); empty without it
  std::string scenario;            ///< the first operand when it ends in ".toml"
  std::vector<std::string> areas;  ///< the short names, once each, in command-line order
  bool help = false, version = false;
};

/// Reads `args` (without the program name). false with the one-line `error`
/// for a usage error; --help and --version are taken wherever they stand.
bool ParseCommandLine(const std::vector<std::string>& args, Options* options, std::string* error);

}  // namespace econ
