#pragma once
// The cause of a failed system call as the programs name it to the user, in
// capitals and the same in every locale (strerror's text is neither). Every
// text for an error number is here; WriteCause and ReadCause are the narrower
// choices of the classic refusals ("A.TOT: DISK FULL").

#include <string>
#include <string_view>

namespace common {

/// "DISK FULL" for ENOSPC, "READ-ONLY FILE SYSTEM" for EROFS, "PERMISSION
/// DENIED" for EACCES and EPERM, and so on for the errors a file operation
/// meets in use; empty for any other `err`.
std::string_view NamedSystemCause(int err);

/// NamedSystemCause, else "SYSTEM ERROR <err>".
std::string SystemCause(int err);

/// The cause of a failed write: ENOSPC, EDQUOT and EFBIG "DISK FULL" (each is
/// a lack of room to the user); EACCES and EPERM "PERMISSION DENIED"; EROFS
/// "READ-ONLY FILE SYSTEM"; anything else "CANNOT BE WRITTEN".
std::string WriteCause(int error_number);

/// The cause of a failed read: EACCES and EPERM "PERMISSION DENIED"; anything
/// else "CANNOT BE READ".
std::string ReadCause(int error_number);

}  // namespace common
