#include "record/write_failure.h"

#include <sqlite3.h>

#include "common/system_cause.h"

namespace record {

std::string FailureCause(const SqlError& error) {
  const int code = error.code;
  const int err = error.system_errno;
  if (code == SQLITE_BUSY || code == SQLITE_LOCKED) return "LOCKED BY ANOTHER PROGRAM";
  if (code == SQLITE_FULL) return "DISK FULL";
  // The errno says more than the code only for the codes of a failed system
  // call; after any other code it may be left from an earlier call.
  const bool from_system = code == SQLITE_IOERR || code == SQLITE_CANTOPEN ||
                           code == SQLITE_READONLY || code == SQLITE_PERM;
  if (from_system) {
    const std::string_view named = common::NamedSystemCause(err);
    if (!named.empty()) return std::string(named);
  }
  // SQLite opens a file it may not write read-only and says so at the first
  // write.
  if (code == SQLITE_READONLY || code == SQLITE_PERM) return "PERMISSION DENIED";
  return error.message;
}

std::string CannotResumeLine(std::string_view name, const SqlError& error) {
  std::string line(name);
  line += ": ";
  line += FailureCause(error);
  line += " - THE AREA CANNOT BE RESUMED";
  return line;
}

}  // namespace record
