/*
 * Implements whole-file replacement and the other file operations on POSIX calls. Stage fills a
 * temporary file through StagedFile and returns it wrapped, and the caller then commits it or
 * drops it; WriteWhole does both steps in one. A flag in PosixFileSystem decides whether syncs are
 * put off, and staged writes read that same flag again when they commit.
 */
#include "common/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/atomic_file.h"
#include "common/file_cause.h"
#include "common/system_cause.h"

namespace common {
namespace {

class PosixStagedWrite : public StagedWrite {
 public:
  explicit PosixStagedWrite(const bool& sync_later) : sync_later_(sync_later) {}
  // Whether the rename syncs its folder is the file system's choice at the
  // time of the rename, not of the staging.
  bool Commit() override {
    file_.set_sync_later(sync_later_);
    return file_.Commit();
  }
  std::string cause() const override { return file_.cause(); }
  bool Sync() override { return file_.SyncNow(); }
  StagedFile& file() { return file_; }

 private:
  // A reference to the flag of the PosixFileSystem that staged this write, not a copy, so that
  // file system must outlive the staged write.
  const bool& sync_later_;
  StagedFile file_;
};

}  // namespace

bool FileSystem::WriteWhole(const std::string& path, std::string_view bytes, std::string* err) {
  std::unique_ptr<StagedWrite> staged = Stage(path, bytes, err);
  if (staged == nullptr) return false;
  if (staged->Commit()) return true;
  *err = staged->cause();
  return false;
}

OpenStatus PosixFileSystem::ReadWhole(const std::string& path, const std::string& name,
                                      std::string& contents, std::string* err) {
  return ReadFileAt(path, name, contents, err);
}

std::unique_ptr<StagedWrite> PosixFileSystem::Stage(const std::string& path, std::string_view bytes,
                                                    std::string* err) {
  auto staged = std::make_unique<PosixStagedWrite>(sync_later_);
  StagedFile& file = staged->file();
  file.set_sync_later(sync_later_);
  // The steps run in this order and stop at the first failure, whose cause is then still in the
  // file object.
  if (file.Create(path) && file.Append(bytes) && file.Finish()) return staged;
  *err = file.cause();
  return nullptr;  // the StagedFile's destructor removes the temporary file
}

bool PosixFileSystem::Remove(const std::string& path) { return std::remove(path.c_str()) == 0; }

bool PosixFileSystem::Rename(const std::string& from, const std::string& to, std::string* cause) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  *cause = WriteCause(errno);
  return false;
}

bool PosixFileSystem::SyncFolder(const std::string& dir, std::string* cause) {
  if (sync_later_) return true;
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *cause = WriteCause(errno);
    return false;
  }
  const bool ok = ::fsync(fd) == 0;
  // The cause is taken before close(), which may change errno.
  if (!ok) *cause = WriteCause(errno);
  ::close(fd);
  return ok;
}

bool PosixFileSystem::SyncFile(const std::string& path, std::string* cause) {
  // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps a FIFO from waiting
  // for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    *cause = WriteCause(errno);
    return false;
  }
  const bool ok = ::fsync(fd) == 0;
  if (!ok) *cause = WriteCause(errno);
  ::close(fd);
  return ok;
}

int PosixFileSystem::RemoveStaleTemporaries(const std::string& path) {
  // Without the qualifier the name would find this member again and call itself without end.
  return common::RemoveStaleTemporaries(path);
}

std::vector<std::string> PosixFileSystem::List(const std::string& dir) { return ListFolder(dir); }

bool PosixFileSystem::Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool PosixFileSystem::IsMadeReadOnly(const std::string& path) {
  return common::IsMadeReadOnly(path);
}

PosixFileSystem& PosixFiles() {
  // Built on the first call and shared by every caller, so DeferSyncs on this object would change
  // the syncing of all of them.
  static PosixFileSystem files;
  return files;
}

}  // namespace common
