#include "common/file_cause.h"

#include <sys/stat.h>

#include <cerrno>

namespace common {

std::string WriteCause(int error_number) {
  switch (error_number) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "DISK FULL";
    case EACCES:
    case EPERM:
      return "PERMISSION DENIED";
    case EROFS:
      return "READ-ONLY FILE SYSTEM";
    default:
      return "CANNOT BE WRITTEN";
  }
}

std::string ReadCause(int error_number) {
  return error_number == EACCES || error_number == EPERM ? "PERMISSION DENIED" : "CANNOT BE READ";
}

bool IsMadeReadOnly(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

}  // namespace common
