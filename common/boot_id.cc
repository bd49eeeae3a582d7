/*
 * Reads the kernel's boot id afresh on each call and checks its form before returning it.
 */
#include "common/boot_id.h"

#include <fcntl.h>
#include <unistd.h>

namespace common {

std::string BootId() {
  const int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buffer[80];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  if (got <= 0) return {};
  std::string id(buffer, static_cast<std::size_t>(got));
  if (id.back() == '\n') id.pop_back();
  // A text that filled the 80-byte buffer, perhaps cut off, still has at least 79 characters here
  // and is refused.
  if (id.empty() || id.size() > 64 || id.find_first_not_of("0123456789abcdef-") != id.npos) {
    return {};
  }
  return id;
}

}  // namespace common
