/*
 * Judges by the mode bits that stat reports, so a path that cannot be examined, such as a missing
 * one, gives false.
 */
#include "common/file_cause.h"

#include <sys/stat.h>

namespace common {

bool IsMadeReadOnly(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

}  // namespace common
