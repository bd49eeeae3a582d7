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

}  // namespace common
