/*
 * Keeps files as map entries and moves them between names to imitate staged writes. Stage stores
 * the bytes under a temporary key and hands back a MemoryStagedWrite; Commit moves that entry onto
 * the target key, and a handle dropped uncommitted erases it. The handle works on the file
 * system's own maps through a reference, so the file system must outlive it. Failures are looked
 * up by target path, after the call is logged.
 */
#include "tests/support/memory_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "common/atomic_file.h"
#include "common/file_open.h"
#include "common/system_cause.h"

namespace support {

class MemoryStagedWrite : public common::StagedWrite {
 public:
  MemoryStagedWrite(MemoryFileSystem& fs, std::string path)
      : fs_(fs), path_(std::move(path)), temporary_(MemoryFileSystem::TemporaryOf(path_)) {}
  ~MemoryStagedWrite() override {
    if (!done_) fs_.files_.erase(temporary_);
  }

  bool Commit() override {
    // A second Commit changes and logs nothing.
    if (done_) return false;
    // Set before the outcome is known: a failed rename also uses up the handle, and the destructor
    // then has nothing to erase.
    done_ = true;
    fs_.log_.push_back("rename " + path_);
    // Taken out before the failure lookup, so the temporary is gone whichever way the rename ends.
    auto node = fs_.files_.extract(temporary_);
    const auto failure = fs_.rename_errors_.find(path_);
    if (failure != fs_.rename_errors_.end()) {
      error_ = failure->second;
      return false;  // the temporary file is gone, the target as it was
    }
    // Only the bytes move. `read_only_` is keyed by path and not touched, so a read-only target
    // stays read-only. The temporary must still be in the map, as an empty node has no mapped
    // value.
    fs_.files_[path_] = std::move(node.mapped());  // with the old file's mode
    return true;
  }
  std::string cause() const override { return common::WriteCause(error_); }

 private:
  MemoryFileSystem& fs_;
  std::string path_, temporary_;
  bool done_ = false;
  int error_ = 0;
};

std::string MemoryFileSystem::Contents(const std::string& path) const {
  const auto found = files_.find(path);
  // EXPECT does not stop the test, so the next line must still cope with a missing file.
  EXPECT_NE(files_.end(), found) << path << " does not exist";
  return found == files_.end() ? std::string() : found->second;
}

std::string MemoryFileSystem::TemporaryOf(const std::string& path) {
  std::string folder, base;
  common::SplitPath(path, folder, base);
  // A base name of A.DAT becomes .A.DAT.staged in the same folder.
  return common::PathIn(folder, "." + base + ".staged");
}

common::OpenStatus MemoryFileSystem::ReadWhole(const std::string& path, const std::string& name,
                                               std::string& contents, std::string* err) {
  log_.push_back("read " + path);
  const auto failure = read_errors_.find(path);
  // A set failure wins over the map, so FailRead can hide a file that exists; without one, absence
  // gives ENOENT. On either failure `contents` is left as it was.
  const int error_number =
      failure != read_errors_.end() ? failure->second : (Has(path) ? 0 : ENOENT);
  if (error_number == ENOENT) {
    *err = name + ": FILE NOT FOUND";
    return common::OpenStatus::kNotFound;
  }
  if (error_number != 0) {
    *err = name + ": " + common::ReadCause(error_number);
    return common::OpenStatus::kUnreadable;
  }
  contents = files_.at(path);
  return common::OpenStatus::kOk;
}

std::unique_ptr<common::StagedWrite> MemoryFileSystem::Stage(const std::string& path,
                                                             std::string_view bytes,
                                                             std::string* err) {
  log_.push_back("stage " + path);
  const auto failure = write_errors_.find(path);
  if (failure != write_errors_.end()) {
    *err = common::WriteCause(failure->second);
    return nullptr;
  }
  files_[TemporaryOf(path)] = std::string(bytes);
  return std::make_unique<MemoryStagedWrite>(*this, path);
}

bool MemoryFileSystem::Remove(const std::string& path) {
  log_.push_back("remove " + path);
  // The mark goes with the file, so a new file under this path does not inherit it.
  read_only_.erase(path);
  return files_.erase(path) != 0;
}

bool MemoryFileSystem::Rename(const std::string& from, const std::string& to, std::string* cause) {
  log_.push_back("rename " + to);
  const auto failure = rename_errors_.find(to);
  // The ENOENT for a missing `from` also guards the extract below against an empty node. A failure
  // here leaves the source in place, unlike a failed Commit.
  const int error_number =
      failure != rename_errors_.end() ? failure->second : (Has(from) ? 0 : ENOENT);
  if (error_number != 0) {
    *cause = common::WriteCause(error_number);
    return false;
  }
  auto node = files_.extract(from);
  files_[to] = std::move(node.mapped());
  return true;
}

bool MemoryFileSystem::SyncFolder(const std::string& dir, std::string* /*cause*/) {
  log_.push_back("sync " + (dir.empty() ? std::string(".") : dir));
  return true;
}

int MemoryFileSystem::RemoveStaleTemporaries(const std::string& path) {
  log_.push_back("clean " + path);
  std::string folder, base;
  common::SplitPath(path, folder, base);
  int removed = 0;
  // List returns a separate vector of names, so Remove can erase from the map during the loop.
  // Each removal adds its own "remove" entry after the "clean" one.
  for (const std::string& name : List(folder)) {
    if (common::IsTemporaryName(name, base))
      removed += Remove(common::PathIn(folder, name)) ? 1 : 0;
  }
  return removed;
}

std::vector<std::string> MemoryFileSystem::List(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& [path, bytes] : files_) {
    std::string folder, base;
    common::SplitPath(path, folder, base);
    // An empty `dir` means ".". Only direct children match, staged files among them, in the map's
    // path order.
    if (folder == (dir.empty() ? "." : dir)) names.push_back(base);
  }
  return names;
}

}  // namespace support
