#pragma once
// The identity of the running system's boot: Linux gives every boot a new
// random id (/proc/sys/kernel/random/boot_id). A mark written with the id
// and found later under the same id was written before no crash or power
// cut: what the system had accepted then is still in its cache or on disk.

#include <string>

namespace common {

/// The boot id, lower-case hexadecimal and dashes ("0b6c2c4e-..."); empty
/// when the system tells none or tells something else.
std::string BootId();

}  // namespace common
