#pragma once
// What the user is told when the record cannot be written:
// "<name>: <CAUSE> - THE AREA CANNOT BE RESUMED", the cause named from
// SQLite's result code and the errno of the system call that failed.

#include <string>
#include <string_view>

#include "record/database.h"

namespace record {

/// "LOCKED BY ANOTHER PROGRAM", "DISK FULL", the cause of the failed system
/// call (common::NamedSystemCause) where the code comes from one, else
/// SQLite's message.
std::string FailureCause(const SqlError& error);

/// "<name>: <cause> - THE AREA CANNOT BE RESUMED".
std::string CannotResumeLine(std::string_view name, const SqlError& error);

}  // namespace record
