#pragma once
// The files of one report, each written complete under a temporary name in
// its folder (flushed and synced) and renamed into place only when all of
// them were written: a file that cannot be written leaves every file of the
// set as it was, and no temporary file stays behind.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/file_system.h"

namespace report {

/// Removes the stale temporary files (left by a killed kestonr) of every file
/// kestonr writes for area `base` in `dir`: "<base>-summary.json",
/// "<base>-summary.csv", "<base>-iterations.csv", "<base>-economic.csv",
/// "<base>-report.html" and
/// every "<base>-<chart>.svg", whether this run writes them again or not.
/// A temporary whose writer lives (its lock held) stays.
void RemoveStaleReportTemporaries(const std::string& dir, const std::string& base,
                                  common::FileSystem& fs = common::PosixFiles());

class OutputFiles {
 public:
  /// On the disk: the set's files are written without a sync each, synced
  /// one after the other at Commit, renamed, and the folder synced once.
  explicit OutputFiles(std::string dir) : dir_(std::move(dir)), fs_(own_) { own_.DeferSyncs(true); }
  OutputFiles(std::string dir, common::FileSystem& fs) : dir_(std::move(dir)), fs_(fs) {}
  ///< An uncommitted set's temporary files go with it.
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;

  /// Writes `contents` as the temporary of `name` (a pending signal first
  /// throws common::Interrupted; the set's temporaries go as it unwinds).
  /// false with `error`
  /// ("<path>: <cause>", e.g. "DISK FULL") on failure.
  bool Add(const std::string& name, std::string_view contents, std::string* error);

  /// Syncs every temporary, then renames each over its name, then syncs the
  /// folder once. false with `error` at the first sync (nothing renamed) or
  /// rename that fails (the files renamed before it stay renamed).
  bool Commit(std::string* error);

 private:
  std::string dir_;
  common::PosixFileSystem own_;
  common::FileSystem& fs_;
  /// Each staged file with its target's path.
  std::vector<std::pair<std::string, std::unique_ptr<common::StagedWrite>>> pending_;
};

}  // namespace report
