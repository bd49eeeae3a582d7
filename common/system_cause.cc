/*
 * Maps errno values to fixed capital texts through one table, NamedSystemCause, from which the
 * other functions take their specific causes. An empty view from the table means that it has no
 * text for the number.
 */
#include "common/system_cause.h"

#include <cerrno>

namespace common {

std::string_view NamedSystemCause(int err) {
  switch (err) {
    case ENOSPC:
      return "DISK FULL";
    case EDQUOT:
      return "DISK QUOTA EXCEEDED";
    case EROFS:
      return "READ-ONLY FILE SYSTEM";
    case EACCES:
    case EPERM:
      return "PERMISSION DENIED";
    case EIO:
      return "INPUT/OUTPUT ERROR";
    case ENOENT:
    case ENOTDIR:
      return "NO SUCH FILE OR FOLDER";
    case EISDIR:
      return "IS A FOLDER";
    case ENAMETOOLONG:
      return "NAME TOO LONG";
    case EMFILE:
    case ENFILE:
      return "TOO MANY OPEN FILES";
    case ENOLCK:
      return "NO LOCKS AVAILABLE";
    default:
      return {};
  }
}

std::string SystemCause(int err) {
  const std::string_view named = NamedSystemCause(err);
  if (!named.empty()) return std::string(named);
  return "SYSTEM ERROR " + std::to_string(err);
}

std::string WriteCause(int error_number) {
  switch (error_number) {
    // A quota error has its own text in the table but is reported here as a full disk.
    case EDQUOT:
    case EFBIG:
      return std::string(NamedSystemCause(ENOSPC));
    case ENOSPC:
    case EACCES:
    case EPERM:
    case EROFS:
      return std::string(NamedSystemCause(error_number));
    // Errors with a table text, such as EIO, also end here, so the table is not a fallback.
    default:
      return "CANNOT BE WRITTEN";
  }
}

std::string ReadCause(int error_number) {
  if (error_number == EACCES || error_number == EPERM) {
    return std::string(NamedSystemCause(error_number));
  }
  return "CANNOT BE READ";
}

}  // namespace common
