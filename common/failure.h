#pragma once
// Program ends that travel to main as a result instead of calling exit().
//
// A `ProgramEnd` is thrown where the program stops: an unguarded failure (its
// report, such as "Overflow"), the end of scripted input, a refused start-up
// file. The program's Run() catches it, restores the console, writes
// `message` (when not empty) and returns `status`. Library code never calls
// exit() or abort().

#include <stdexcept>
#include <string>

namespace common {

/// The failure report of a number too large for its variable.
inline constexpr const char* kOverflowReport = "Overflow";
/// The end of scripted input where an answer or a key was expected.
inline constexpr const char* kEndOfInput = "END OF INPUT";

struct ProgramEnd : std::runtime_error {
  /// `message` is written on its own line to standard error after the console
  /// is restored; `status` becomes the exit status.
  ProgramEnd(int exit_status, const std::string& message)
      : std::runtime_error(message), status(exit_status) {}
  int status;
};

/// The failure report of an unguarded failure: ends the program with status 1.
[[noreturn]] inline void Fail(const std::string& message) { throw ProgramEnd(1, message); }

}  // namespace common
