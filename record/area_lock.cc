#include "record/area_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "common/file_open.h"
#include "common/system_cause.h"

namespace record {
namespace {

// A holder that ends between the failed F_SETLK and F_GETLK leaves the file
// unlocked; the lock is then tried again, a few times at most.
constexpr int kTries = 5;

// The program a process runs, as the system names it (empty when unknown).
std::string ProcessName(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

flock WholeFile(short type) {
  flock fl{};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;  // to the end, however long
  return fl;
}

}  // namespace

AreaLock::Result AreaLock::Take(const std::string& dir, const std::string& short_name,
                                std::string* line) {
  const std::string name = short_name + ".lck";
  const std::string path = common::PathIn(dir, name);
  struct stat st;
  if (fd_ >= 0 && ::stat(path.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_) {
    short_name_ = short_name;
    return Result::kTaken;
  }
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    *line = name + ": CANNOT BE LOCKED (" + common::SystemCause(errno) + ")";
    return Result::kFailed;
  }
  for (int attempt = 0; attempt < kTries; ++attempt) {
    flock fl = WholeFile(F_WRLCK);
    if (::fcntl(fd, F_SETLK, &fl) == 0) {
      if (::fstat(fd, &st) != 0) break;
      Release();
      fd_ = fd;
      dev_ = st.st_dev;
      ino_ = st.st_ino;
      short_name_ = short_name;
      return Result::kTaken;
    }
    if (errno == EINTR) continue;
    if (errno != EACCES && errno != EAGAIN) break;
    flock holder = WholeFile(F_WRLCK);
    if (::fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK) {
      ::close(fd);
      *line = "AREA " + short_name + " IS OPEN IN ANOTHER " +
              LockHolderName(ProcessName(holder.l_pid)) + " (PROCESS " +
              std::to_string(holder.l_pid) + ")";
      return Result::kHeldElsewhere;
    }
  }
  const int err = errno;
  ::close(fd);
  *line = name + ": CANNOT BE LOCKED (" + common::SystemCause(err) + ")";
  return Result::kFailed;
}

std::string LockHolderName(std::string_view process_name) {
  return process_name == "kestone" ? "KESTONE" : "KESTONB";
}

void AreaLock::Release() {
  if (fd_ >= 0) {
    ::close(fd_);  // closing drops the lock
    fd_ = -1;
  }
  short_name_.clear();
}

}  // namespace record
