#pragma once
// The cause a refusal names when a file cannot be written or read, taken
// from the system's error number, so that "A.TOT: DISK FULL" tells the user
// what to mend.

#include <string>

namespace common {

/// The cause for a file the owner has made read-only (its mode bits).
inline constexpr const char* kReadOnly = "READ-ONLY";

/// ENOSPC, EDQUOT and EFBIG: "DISK FULL"; EACCES and EPERM: "PERMISSION
/// DENIED"; EROFS: "READ-ONLY FILE SYSTEM"; anything else "CANNOT BE WRITTEN".
std::string WriteCause(int error_number);

/// EACCES and EPERM: "PERMISSION DENIED"; anything else "CANNOT BE READ".
std::string ReadCause(int error_number);

/// True when `path` is a regular file whose owner's write bit is clear (made
/// read-only with chmod). Root could still write it; the programs do not.
bool IsMadeReadOnly(const std::string& path);

}  // namespace common
