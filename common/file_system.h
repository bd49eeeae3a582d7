#pragma once
// The file system as the programs use it: a whole file read, a file replaced
// whole by way of a temporary name, a file renamed or removed, a folder
// listed or synced, a killed writer's temporary files cleaned up. The
// programs talk to the POSIX one; tests put an in-memory one in its place
// that fails on demand (a chosen file's write or rename fails with a chosen
// error number), so that every refusal can be provoked without a full disk.
// The record's SQLite database has its own file layer and stays outside.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_open.h"

namespace common {

/// A new file complete under a temporary name beside its target, not yet in
/// place. Destroyed without Commit, the temporary file goes and the target
/// is as it was.
class StagedWrite {
 public:
  virtual ~StagedWrite() = default;
  /// Renames the temporary file over the target. On failure the temporary
  /// file is removed and the target is as it was.
  virtual bool Commit() = 0;
  /// The cause of the failed step, as WriteCause names it ("DISK FULL").
  virtual std::string cause() const = 0;
  /// Syncs the temporary file, staged while syncs were deferred, now.
  virtual bool Sync() { return true; }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// Reads the whole file at `path`, named `name` in the error line; the
  /// lines and statuses of ReadFileAt.
  virtual OpenStatus ReadWhole(const std::string& path, const std::string& name,
                               std::string& contents, std::string* err) = 0;
  /// Writes `bytes` complete and synced under a temporary name for `path`
  /// (the steps of StagedFile up to Finish). nullptr with `*err` set when a
  /// step fails; nothing is left behind then.
  virtual std::unique_ptr<StagedWrite> Stage(const std::string& path, std::string_view bytes,
                                             std::string* err) = 0;
  /// Removes the file at `path`; false when there was none or it could not
  /// be removed.
  virtual bool Remove(const std::string& path) = 0;
  /// Renames `from` over `to`; false with `*cause` (WriteCause, "DISK FULL")
  /// when it fails, both files as they were then.
  virtual bool Rename(const std::string& from, const std::string& to, std::string* cause) = 0;
  /// Syncs the folder `dir` (empty: the working folder), so that the renames
  /// and removals in it are on the disk; false with `*cause` (WriteCause).
  virtual bool SyncFolder(const std::string& dir, std::string* cause) = 0;
  /// Removes the temporary files of `path` that no live writer holds (those
  /// a killed writer left); returns how many were removed.
  virtual int RemoveStaleTemporaries(const std::string& path) = 0;
  /// The names in the folder `dir` ("." and ".." left out), in no order.
  virtual std::vector<std::string> List(const std::string& dir) = 0;
  virtual bool Exists(const std::string& path) = 0;
  /// True for a regular file its owner has made read-only (IsMadeReadOnly).
  virtual bool IsMadeReadOnly(const std::string& path) = 0;
  /// With `later`, files are staged and renamed without their syncs and
  /// SyncFolder does nothing, until the writer syncs what it wrote with
  /// SyncFile and SyncFolder after DeferSyncs(false) (a plan's end point).
  /// A file system that is not a disk's ignores it.
  virtual void DeferSyncs(bool later) { (void)later; }
  /// Syncs the file at `path` to the disk; true when there is none. false
  /// with `*cause` (WriteCause).
  virtual bool SyncFile(const std::string& path, std::string* cause) {
    (void)path;
    (void)cause;
    return true;
  }

  /// Stage and Commit in one: false with `*err` set, the old file kept.
  bool WriteWhole(const std::string& path, std::string_view bytes, std::string* err);
};

/// The real file system: file_open's reader, atomic_file's StagedFile.
class PosixFileSystem : public FileSystem {
 public:
  OpenStatus ReadWhole(const std::string& path, const std::string& name, std::string& contents,
                       std::string* err) override;
  std::unique_ptr<StagedWrite> Stage(const std::string& path, std::string_view bytes,
                                     std::string* err) override;
  bool Remove(const std::string& path) override;
  bool Rename(const std::string& from, const std::string& to, std::string* cause) override;
  bool SyncFolder(const std::string& dir, std::string* cause) override;
  int RemoveStaleTemporaries(const std::string& path) override;
  std::vector<std::string> List(const std::string& dir) override;
  bool Exists(const std::string& path) override;
  bool IsMadeReadOnly(const std::string& path) override;
  void DeferSyncs(bool later) override { sync_later_ = later; }
  bool SyncFile(const std::string& path, std::string* cause) override;

 private:
  bool sync_later_ = false;
};

/// The one POSIX file system the programs share; it syncs every write (a
/// writer that defers syncs has a PosixFileSystem of its own).
PosixFileSystem& PosixFiles();

}  // namespace common
