/*
 * Stages a region record under a temporary name and later moves it to its own name without
 * replacing a file. temp_ carries the state: it is non-empty just while a temporary file is owned,
 * and Abandon, which the destructor also calls, removes that file. Stage must succeed before
 * Commit, which uses the paths it stored.
 */
#include "report/region_output.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "common/file_open.h"
#include "common/system_cause.h"

namespace report {

bool RegionNameTaken(const std::string& dir, const std::string& name, std::string* error) {
  std::string found;
  // Any status other than kNotFound counts as taken.
  if (common::FindFile(dir, name, found) == common::OpenStatus::kNotFound) return false;
  *error = common::PathIn(dir, name) + ": A RECORD OF THAT NAME IS THERE ALREADY - IT IS NEVER " +
           "OVERWRITTEN";
  return true;
}

bool StagedRegion::Stage(const std::string& dir, const std::string& name,
                         const record::AreaRecord& region, const RegionWriter& write,
                         std::string* error) {
  // A second Stage drops the file of the first, whose name would otherwise be lost.
  Abandon();
  dir_ = dir;
  path_ = common::PathIn(dir, name);
  std::string pattern = common::PathIn(dir, "." + name + ".XXXXXX");
  // mkstemp writes the chosen name into its argument, so it needs a writable, NUL-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = ::mkstemp(buffer.data());
  if (fd < 0) {
    *error = path_ + ": " + common::WriteCause(errno);
    return false;
  }
  temp_ = buffer.data();
  // mkstemp makes the file private; a record is as readable as any new file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  if (!write(temp_, name, region, error)) {
    Abandon();
    return false;
  }
  return true;
}

bool StagedRegion::Commit(std::string* error) {
  // Not over a file that came meanwhile: the link fails where a rename
  // would replace.
  if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) != 0) {
    const int failed = errno;
    // EINVAL means the file system lacks RENAME_NOREPLACE, ENOSYS that the kernel lacks the call.
    // Only then is link tried; other errors, EEXIST among them, are final.
    const bool unsupported = failed == EINVAL || failed == ENOSYS;
    if (!unsupported || ::link(temp_.c_str(), path_.c_str()) != 0) {
      const int cause = unsupported ? errno : failed;
      *error = path_ + (cause == EEXIST
                            ? ": A RECORD OF THAT NAME IS THERE ALREADY - IT IS NEVER OVERWRITTEN"
                            : ": " + common::WriteCause(cause));
      Abandon();
      return false;
    }
    ::unlink(temp_.c_str());
  }
  // The record now has its own name, so Abandon has nothing to remove; a folder sync that fails
  // below returns false with the record in place.
  temp_.clear();
  const int folder = ::open(dir_.empty() ? "." : dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool synced = folder >= 0 && ::fsync(folder) == 0;
  // Saved before close, which may change errno.
  const int cause = errno;
  if (folder >= 0) ::close(folder);
  if (!synced) {
    *error = dir_ + ": " + common::WriteCause(cause);
    return false;
  }
  return true;
}

void StagedRegion::Abandon() {
  if (temp_.empty()) return;
  ::unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace report
