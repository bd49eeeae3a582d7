#pragma once
// Comparing reports and screens of two program runs that differ only in the
// time of day they ran.

#include <string>

namespace support {

/// `text` with each line that carries the time of day ("GENERATED ON ",
/// "STARTED AT ", "FINISHED AT ", "ELAPSED TIME(SECONDS)= " at its start)
/// replaced by "<time>\n"; every other line as it is.
std::string WithoutTimes(const std::string& text);

}  // namespace support
