#pragma once
// An in-memory file system for tests: files are a map from path to bytes,
// and a chosen file's read, staging or rename fails with a chosen error
// number. A staged file sits in the map under a temporary name beside its
// target until it is committed or dropped, so a test that compares the map
// before and after sees a temporary file that was left behind.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_system.h"

namespace support {

class MemoryFileSystem : public common::FileSystem {
 public:
  // --- set-up ---
  void Put(const std::string& path, std::string_view bytes) { files_[path] = std::string(bytes); }
  void MakeReadOnly(const std::string& path) { read_only_.insert(path); }
  /// Reading `path` fails with `error_number` (ENOENT: as if it were missing).
  void FailRead(const std::string& path, int error_number) { read_errors_[path] = error_number; }
  /// Staging a new `path` fails with `error_number` (ENOSPC: the disk is full).
  void FailWrite(const std::string& path, int error_number) { write_errors_[path] = error_number; }
  /// Renaming a staged file (or any file) over `path` fails with `error_number`.
  void FailRename(const std::string& path, int error_number) {
    rename_errors_[path] = error_number;
  }
  /// Every failure set above is lifted.
  void ClearFailures() {
    read_errors_.clear();
    write_errors_.clear();
    rename_errors_.clear();
  }

  // --- inspection ---
  const std::map<std::string, std::string>& files() const { return files_; }
  /// The changes and reads in the order they were asked for: "read P",
  /// "stage P", "rename P" (P the target), "remove P", "sync D", "clean P"
  /// (the stale temporaries of P), failed ones too.
  const std::vector<std::string>& log() const { return log_; }
  bool Has(const std::string& path) const { return files_.count(path) != 0; }
  /// The bytes of `path`; the test fails when there is no such file.
  std::string Contents(const std::string& path) const;
  /// The temporary name a staged `path` has while it waits for its rename.
  static std::string TemporaryOf(const std::string& path);

  // --- common::FileSystem ---
  common::OpenStatus ReadWhole(const std::string& path, const std::string& name,
                               std::string& contents, std::string* err) override;
  std::unique_ptr<common::StagedWrite> Stage(const std::string& path, std::string_view bytes,
                                             std::string* err) override;
  bool Remove(const std::string& path) override;
  /// Fails with ENOENT when `from` does not exist.
  bool Rename(const std::string& from, const std::string& to, std::string* cause) override;
  bool SyncFolder(const std::string& dir, std::string* cause) override;
  /// Every file named as a temporary of `path` (IsTemporaryName) goes: the
  /// fake's own staged files have another name and so count as live.
  int RemoveStaleTemporaries(const std::string& path) override;
  std::vector<std::string> List(const std::string& dir) override;
  bool Exists(const std::string& path) override { return Has(path); }
  bool IsMadeReadOnly(const std::string& path) override {
    return Has(path) && read_only_.count(path) != 0;
  }

 private:
  friend class MemoryStagedWrite;

  std::map<std::string, std::string> files_;
  std::set<std::string> read_only_;
  std::map<std::string, int> read_errors_, write_errors_, rename_errors_;
  std::vector<std::string> log_;
};

}  // namespace support
