#pragma once
// The cause of a failed system call as the programs name it to the user, in
// capitals and the same in every locale (strerror's text is neither).

#include <string>
#include <string_view>

namespace common {

/// "DISK FULL" for ENOSPC, "READ-ONLY FILE SYSTEM" for EROFS, "PERMISSION
/// DENIED" for EACCES and EPERM, and so on for the errors a file operation
/// meets in use; empty for any other `err`.
std::string_view NamedSystemCause(int err);

/// NamedSystemCause, else "SYSTEM ERROR <err>".
std::string SystemCause(int err);

}  // namespace common
