#pragma once
// What the user is told when the record cannot be written:
// "<name>: <CAUSE> - THE AREA CANNOT BE RESUMED", the cause named from
// SQLite's result code and the errno of the system call that failed.

#include <string>
#include <string_view>

#include "record/database.h"

namespace record {

/// "DISK FULL", "DISK QUOTA EXCEEDED", "READ-ONLY FILE SYSTEM",
/// "PERMISSION DENIED", "LOCKED BY ANOTHER PROGRAM", else SQLite's message.
std::string FailureCause(const SqlError& error);

/// "<name>: <cause> - THE AREA CANNOT BE RESUMED".
std::string CannotResumeLine(std::string_view name, const SqlError& error);

}  // namespace record
