#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "common/file_open.h"
#include "common/system_cause.h"

namespace common {
namespace {

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The permissions a plainly created file would get: those of the file being
// replaced, else 0666 less the umask.
mode_t NewFileMode(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool SameInode(int fd, const std::string& path) {
  struct stat by_fd, by_name;
  return ::fstat(fd, &by_fd) == 0 && ::lstat(path.c_str(), &by_name) == 0 &&
         by_fd.st_dev == by_name.st_dev && by_fd.st_ino == by_name.st_ino;
}

}  // namespace

bool IsTemporaryName(std::string_view name, std::string_view base) {
  constexpr std::size_t kSuffix = 6;
  if (base.empty() || name.size() != base.size() + 2 + kSuffix) return false;
  if (name[0] != '.' || name.substr(1, base.size()) != base || name[base.size() + 1] != '.') {
    return false;
  }
  for (char c : name.substr(base.size() + 2)) {
    if (!IsNameCharacter(c)) return false;
  }
  return true;
}

int RemoveStaleTemporaries(const std::string& path) {
  std::string folder, base;
  SplitPath(path, folder, base);
  std::vector<std::string> candidates;
  for (const std::string& name : ListFolder(folder)) {
    if (IsTemporaryName(name, base)) candidates.push_back(PathIn(folder, name));
  }
  int removed = 0;
  for (const std::string& candidate : candidates) {
    const int fd = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    // A live writer holds the lock; the name must still be the file we locked.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        SameInode(fd, candidate) && ::unlink(candidate.c_str()) == 0) {
      ++removed;
    }
    ::close(fd);
  }
  return removed;
}

bool StagedFile::Fail(int error_number) {
  if (error_ == 0) error_ = error_number != 0 ? error_number : EIO;
  return false;
}

std::string StagedFile::cause() const { return WriteCause(error_); }

bool StagedFile::Create(const std::string& path) {
  Abandon();
  error_ = 0;
  finished_ = false;
  path_ = path;
  std::string folder, base;
  SplitPath(path, folder, base);
  if (base.empty()) return Fail(EINVAL);
  RemoveStaleTemporaries(path);
  const std::string pattern =
      (path.find('/') == std::string::npos ? std::string() : folder + "/") + "." + base + ".XXXXXX";
  // A writer removing stale files may take a new file's lock before its
  // creator does, and remove it: the creator then tries another name.
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return Fail(errno);
    // Without lock support (EWOULDBLOCK aside) the file goes on unlocked:
    // nobody can then take its lock to remove it either.
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    if (taken && SameInode(fd, name.data())) {
      fd_ = fd;
      temp_ = name.data();
      if (::fchmod(fd_, NewFileMode(path)) != 0) {
        const int e = errno;
        Abandon();
        return Fail(e);
      }
      return true;
    }
    ::close(fd);
  }
  return Fail(EAGAIN);
}

bool StagedFile::Append(std::string_view bytes) {
  if (fd_ < 0 || finished_) return Fail(EBADF);
  if (!WriteAll(fd_, bytes)) {
    const int e = errno;
    Abandon();
    return Fail(e);
  }
  return true;
}

bool StagedFile::Finish() {
  if (fd_ < 0) return Fail(EBADF);
  if (!sync_later_ && ::fsync(fd_) != 0) {
    const int e = errno;
    Abandon();
    return Fail(e);
  }
  finished_ = true;
  return true;
}

bool StagedFile::SyncNow() {
  if (fd_ < 0) return Fail(EBADF);
  if (::fsync(fd_) != 0) return Fail(errno);
  return true;
}

bool StagedFile::Commit() {
  if (fd_ < 0 || !finished_) return Fail(EBADF);
  if (::rename(temp_.c_str(), path_.c_str()) != 0) {
    const int e = errno;
    Abandon();
    return Fail(e);
  }
  temp_.clear();
  ::close(fd_);
  fd_ = -1;
  finished_ = false;
  if (sync_later_) return true;
  std::string folder, base;
  SplitPath(path_, folder, base);
  const int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    // The rename is done; a folder that refuses fsync still holds the new file.
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return true;
}

void StagedFile::Abandon() {
  // The name goes while the lock is held, so no other writer can mistake it.
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  finished_ = false;
}

}  // namespace common
