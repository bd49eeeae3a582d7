#include "record/area_backup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "common/atomic_file.h"
#include "common/fault_point.h"
#include "common/file_open.h"
#include "common/system_cause.h"
#include "record/area_files.h"
#include "record/record_file.h"
#include "record/write_failure.h"

namespace record {
namespace {

// Backup numbers of more than this many digits are not counted: the next
// number can never reach them, so they cannot collide with it.
constexpr std::size_t kMaxNumberDigits = 9;

bool IsNumber(std::string_view text, std::size_t max_digits) {
  if (text.empty() || text.size() > max_digits || text[0] < '1' || text[0] > '9') return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// 0 for the main file, .TOT and .PRT, 1 for a model printout, 2 for the
// record: the order of the copies. -1 for a name that is no file of the area.
int KindOf(std::string_view name, std::string_view short_name) {
  const AreaFiles files{std::string(short_name)};
  if (name == files.main() || name == files.totals() || name == files.printout()) return 0;
  if (name == files.record()) return 2;
  // A model printout: the short name, a point and the model number, printed
  // without leading zeros.
  if (name.size() <= short_name.size() + 1 || name.substr(0, short_name.size()) != short_name ||
      name[short_name.size()] != '.') {
    return -1;
  }
  return IsNumber(name.substr(short_name.size() + 1), kMaxNumberDigits) ? 1 : -1;
}

bool IsPlainFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FolderOf(const std::string& dir) { return dir.empty() ? "." : dir; }

// An empty new file "<dir>/.<name>.XXXXXX", the temporary name of the atomic
// files: the stale temporaries of `name` (a start killed in its backups) are
// removed first, and the new one is locked through `locks` until it is
// renamed, so that no other writer takes it for stale. Its descriptor, or -1
// with errno.
int NewTemporary(const std::string& dir, const std::string& name, std::string* temp,
                 std::vector<int>* locks) {
  common::RemoveStaleTemporaries(common::PathIn(dir, name));
  std::string pattern = common::PathIn(dir, "." + name + ".XXXXXX");
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) return fd;
  temp->assign(buf.data());
  const int lock = ::open(buf.data(), O_RDONLY | O_CLOEXEC);
  if (lock >= 0) {
    ::flock(lock, LOCK_EX | LOCK_NB);
    locks->push_back(lock);
  }
  return fd;
}

// Copies `from` to a new temporary file beside `backup`, synced. false with
// the errno of the failed call.
bool CopyPlainFile(const std::string& dir, const std::string& from, const std::string& backup,
                   std::string* temp, int* err, std::vector<int>* locks) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    *err = errno;
    return false;
  }
  const int out = NewTemporary(dir, backup, temp, locks);
  if (out < 0) {
    *err = errno;
    ::close(in);
    return false;
  }
  bool ok = true;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    if (!common::WriteAll(out, std::string_view(buf, static_cast<std::size_t>(n)))) {
      ok = false;
      break;
    }
  }
  ok = ok && ::fsync(out) == 0;
  *err = errno;
  ok = ::close(out) == 0 && ok;
  ::close(in);
  if (!ok) {
    if (*err == 0) *err = errno;
    ::unlink(temp->c_str());
    temp->clear();
  }
  return ok;
}

// Gives the copy `temp` the permission bits of `from` (a backup is read by
// whoever could read the original, no more) and syncs the change. false with
// the errno of the failed call.
bool KeepMode(const std::string& from, const std::string& temp, int* err) {
  struct stat st;
  if (::stat(from.c_str(), &st) != 0) {
    *err = errno;
    return false;
  }
  const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *err = errno;
    return false;
  }
  const bool ok = ::fchmod(fd, st.st_mode & 0777) == 0 && ::fsync(fd) == 0;
  *err = errno;
  ::close(fd);
  return ok;
}

// The locks of the temporaries of one backup, given up when it ends.
struct TemporaryLocks {
  std::vector<int> fds;
  ~TemporaryLocks() {
    for (int fd : fds) ::close(fd);
  }
};

// Copies the area's file `name` (a record by SQLite's own copy, when
// `record`, else byte for byte) complete under a temporary name for
// `backup`, with the original's permission bits. false with the cause; no
// temporary is then left.
bool CopyForBackup(const std::string& dir, const std::string& name, const std::string& backup,
                   bool record, std::string* temp, std::vector<int>* locks, std::string* cause) {
  const std::string from = common::PathIn(dir, name);
  bool ok;
  if (record) {
    const int fd = NewTemporary(dir, backup, temp, locks);
    ok = fd >= 0;
    if (!ok) {
      *cause = common::SystemCause(errno);
    } else {
      ::close(fd);
      SqlError e;
      ok = CopyRecord(from, *temp, &e);  // removes the temporary when it fails
      if (!ok) *cause = FailureCause(e);
    }
  } else {
    int err = 0;
    ok = CopyPlainFile(dir, from, backup, temp, &err, locks);
    if (!ok) *cause = common::SystemCause(err);
  }
  if (ok) {
    int err = 0;
    ok = KeepMode(from, *temp, &err);
    if (!ok) {
      *cause = common::SystemCause(err);
      ::unlink(temp->c_str());
    }
  }
  return ok;
}

void SyncFolderOf(const std::string& dir) {
  const int dir_fd = ::open(FolderOf(dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
}

}  // namespace

std::vector<std::string> AreaFilesToBackUp(const std::string& dir, const std::string& short_name) {
  std::vector<std::pair<int, std::string>> printouts;
  std::vector<std::string> files;
  const std::vector<std::string> entries = common::ListFolder(dir);
  auto present = [&](const std::string& name) {
    return std::find(entries.begin(), entries.end(), name) != entries.end() &&
           IsPlainFile(common::PathIn(dir, name));
  };
  const AreaFiles area(short_name);
  for (const std::string& name : {area.main(), area.totals(), area.printout()}) {
    if (present(name)) files.push_back(name);
  }
  for (const std::string& name : entries) {
    if (KindOf(name, short_name) == 1 && IsPlainFile(common::PathIn(dir, name))) {
      printouts.emplace_back(std::stoi(name.substr(short_name.size() + 1)), name);
    }
  }
  std::sort(printouts.begin(), printouts.end());
  for (const auto& printout : printouts) files.push_back(printout.second);
  if (present(area.record())) files.push_back(area.record());
  return files;
}

int NextBackupNumber(const std::string& dir, const std::string& short_name) {
  int highest = 0;
  for (const std::string& name : common::ListFolder(dir)) {
    if (name.size() < 4 || name.back() != '~') continue;
    const std::size_t mark = name.rfind(".~");
    if (mark == std::string::npos) continue;
    const std::string_view number(name.data() + mark + 2, name.size() - mark - 3);
    if (!IsNumber(number, kMaxNumberDigits)) continue;
    if (KindOf(std::string_view(name).substr(0, mark), short_name) < 0) continue;
    highest = std::max(highest, std::stoi(std::string(number)));
  }
  return highest + 1;
}

bool BackUpArea(const std::string& dir, const std::string& short_name, int* number,
                std::string* error) {
  const std::vector<std::string> files = AreaFilesToBackUp(dir, short_name);
  if (files.empty()) {
    *number = 0;
    return true;
  }
  const int n = NextBackupNumber(dir, short_name);
  const std::string suffix = ".~" + std::to_string(n) + "~";
  std::vector<std::pair<std::string, std::string>> copies;  // temporary, backup
  TemporaryLocks locks;  // given up when the temporaries are renamed or removed
  auto remove_all = [&](std::size_t renamed) {
    for (std::size_t i = 0; i < copies.size(); ++i) {
      ::unlink((i < renamed ? copies[i].second : copies[i].first).c_str());
    }
  };
  for (const std::string& name : files) {
    const std::string backup = name + suffix;
    std::string temp, cause;
    if (!CopyForBackup(dir, name, backup, KindOf(name, short_name) == 2, &temp, &locks.fds,
                       &cause)) {
      remove_all(0);
      *error = name + ": CANNOT BE BACKED UP (" + cause + ")";
      return false;
    }
    copies.emplace_back(temp, common::PathIn(dir, backup));
  }
  common::FaultPoint("option1:backups-copied");
  for (std::size_t i = 0; i < copies.size(); ++i) {
    if (::rename(copies[i].first.c_str(), copies[i].second.c_str()) != 0) {
      const int err = errno;
      remove_all(i);
      *error = files[i] + ": CANNOT BE BACKED UP (" + common::SystemCause(err) + ")";
      return false;
    }
  }
  SyncFolderOf(dir);
  *number = n;
  return true;
}

bool BackUpRecord(const std::string& dir, const std::string& short_name,
                  const std::string& record_name, int* number, std::string* error) {
  const int n = NextBackupNumber(dir, short_name);
  const std::string backup = record_name + ".~" + std::to_string(n) + "~";
  std::string temp, cause;
  TemporaryLocks locks;  // given up when the temporary is renamed or removed
  bool ok = CopyForBackup(dir, record_name, backup, true, &temp, &locks.fds, &cause);
  if (ok && ::rename(temp.c_str(), common::PathIn(dir, backup).c_str()) != 0) {
    cause = common::SystemCause(errno);
    ::unlink(temp.c_str());
    ok = false;
  }
  if (!ok) {
    *error = record_name + ": CANNOT BE BACKED UP (" + cause + ")";
    return false;
  }
  SyncFolderOf(dir);
  *number = n;
  return true;
}

std::string BackupLine(const std::string& short_name, int number) {
  return "EARLIER AREA " + short_name + " KEPT AS BACKUP ~" + std::to_string(number) + "~";
}

}  // namespace record
