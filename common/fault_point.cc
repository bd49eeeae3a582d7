/*
 * Raises SIGKILL on its own process when an environment variable equals the given name.
 */
#include "common/fault_point.h"

#include <signal.h>

#include <cstdlib>

namespace common {

void FaultPoint(std::string_view name) {
  const char* wanted = std::getenv(kFaultVariable);
  if (wanted == nullptr || name != wanted) return;
  ::raise(SIGKILL);
}

}  // namespace common
