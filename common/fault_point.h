#pragma once
// Named points between the crash-safe steps of the programs ("option1:after-
// main-rename"), where a test ends the process as a power cut would: when the
// environment variable KESTON_FAULT names the point, the process sends itself
// SIGKILL there. Without the variable, or naming another point, a point does
// nothing. For tests only: they kill each step boundary in turn and check
// that a resume puts the area in step.

#include <string_view>

namespace common {

/// The name of the variable that names the point to kill at.
inline constexpr const char* kFaultVariable = "KESTON_FAULT";

/// Ends the process with SIGKILL when KESTON_FAULT is `name`.
void FaultPoint(std::string_view name);

}  // namespace common
