#pragma once
// Program ends that travel to main as a result instead of calling exit().
//
// A `ProgramEnd` is thrown where the rules say the program stops (an unguarded
// failure, end of scripted input, a refused start-up file). The program's
// Run() catches it, restores the console, writes `message` (when not empty) and
// returns `status`. Library code never calls exit() or abort().

#include <stdexcept>
#include <string>

namespace common {

/// Failure report names used for unguarded failures.
inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kPathNotFound = "Path not found";
inline constexpr const char* kBadFileName = "Bad file name";
inline constexpr const char* kDiskFull = "Disk full";
inline constexpr const char* kInputPastEnd = "Input past end of file";
inline constexpr const char* kOverflow = "Overflow";
inline constexpr const char* kSubscriptOutOfRange = "Subscript out of range";
inline constexpr const char* kDivisionByZero = "Division by zero";
/// The end of scripted input where an answer or a key was expected.
inline constexpr const char* kEndOfInput = "END OF INPUT";

struct ProgramEnd : std::runtime_error {
  /// `message` is written on its own line to standard error after the console
  /// is restored; `status` becomes the exit status.
  ProgramEnd(int status, const std::string& message)
      : std::runtime_error(message), status(status) {}
  int status;
};

/// The failure report of an unguarded failure: ends the program with status 1.
[[noreturn]] inline void Fail(const std::string& message) { throw ProgramEnd(1, message); }

}  // namespace common
