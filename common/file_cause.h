#pragma once
// A file the owner has made read-only, named as the cause of a refusal
// ("A.TOT: READ-ONLY"). The causes taken from an error number (WriteCause,
// ReadCause) live in common/system_cause.h, included here for the callers
// that name both.

#include <string>

#include "common/system_cause.h"

namespace common {

/// The cause for a file the owner has made read-only (its mode bits).
inline constexpr const char* kReadOnly = "READ-ONLY";

/// True when `path` is a regular file whose owner's write bit is clear (made
/// read-only with chmod). Root could still write it; the programs do not.
bool IsMadeReadOnly(const std::string& path);

}  // namespace common
