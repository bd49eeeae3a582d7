#pragma once
// The command line of kestonb:
//
//   kestonb [SHORT]
//   kestonb --resume SHORT [--tract-id ID]
//   kestonb --batch PLAN...
//   kestonb --help
//   kestonb --version
//
// SHORT sets the area's short name. Without an option it is the command-line
// tail: the arguments joined by single blanks, a-z upper-cased, blanks around
// it removed (so " area1 " gives AREA1); after --resume it is one argument,
// taken as given but for the blanks around it (not upper-cased). An argument that begins with "-"
// is an option; one that is not among the four above, an option without its operand and an argument
// that the grammar has no place for are usage errors (exit status 2).

#include <optional>
#include <string>
#include <vector>

#include "common/command_tail.h"

namespace assess {

enum class Mode { kSession, kResume, kBatch, kHelp, kVersion };

struct CommandLine {
  Mode mode = Mode::kSession;
  std::string short_name;          ///< kSession (may be empty) and kResume
  std::vector<std::string> plans;  ///< kBatch: the plan files, in order
  /// kResume with --tract-id: the tract id to record for the area.
  std::optional<std::string> tract_id;
  /// A usage error: the one line for standard error ("kestonb: ..."); the
  /// other fields are then not set.
  std::string error;
};

/// Reads the arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

using common::CommandLineTail;

/// The short name set from the tail: a-z upper-cased, leading and trailing
/// blanks removed.
std::string ShortNameFromTail(const std::string& tail);

}  // namespace assess
