#pragma once
// Files replaced whole (a totals file after an addition, a printout, a model
// parameter file, a report): written complete under a temporary name in the
// target's folder, synced, then renamed over the target, so that the target
// is always the old file or the new one, never a torn one.
//
// The temporary name is "." + the target's last component + "." + six
// letters and digits (".AREA.TOT.x7Qa2Z"). Its writer holds an flock on it
// for as long as it lives; the kernel drops the lock when the writer dies.
// A file of that pattern whose lock can be taken was left by a writer that
// was killed (kill -9, a crash, a power cut) and is removed by the next
// writer of the same target before it writes its own. The lock, not a
// process id in the name, tells a live writer from a dead one, also in
// folders shared between machines.
//
// The steps are apart so that work can stand between the temporary file
// being complete and the rename (another file written, a record committed):
//   StagedFile f; f.Create(path) && f.Append(bytes) && f.Finish();
//   ... ; f.Commit();   // or f.Abandon(), which the destructor also does

#include <string>
#include <string_view>

namespace common {

class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile() { Abandon(); }
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  /// Removes the target's stale temporary files, then creates and locks a
  /// new one, with the target's permissions (else 0666 less the umask).
  bool Create(const std::string& path);
  /// Appends `bytes` to the temporary file.
  bool Append(std::string_view bytes);
  /// Syncs the temporary file: it is complete on the disk.
  bool Finish();
  /// Renames the finished temporary file over the target and syncs the
  /// folder. On failure the temporary file is removed and the target is as
  /// it was.
  bool Commit();
  /// Removes the temporary file (if any) and gives up the lock.
  void Abandon();
  /// Finish and Commit without their syncs, for a writer that syncs the
  /// file and its folder later (a plan's end point). The order of the steps
  /// is the same, so a killed process still leaves the old file or the new
  /// one; only a power cut before that later sync may lose the new one.
  void set_sync_later(bool later) { sync_later_ = later; }
  /// Syncs the temporary file now (one finished with its sync left for
  /// later); false with error().
  bool SyncNow();

  /// The system error number of the first failed step (0 when none).
  int error() const { return error_; }
  /// WriteCause() of that error: "DISK FULL", "PERMISSION DENIED", ...
  std::string cause() const;
  /// The target's path, once Create was called.
  const std::string& path() const { return path_; }
  /// The temporary file's path while it exists, else empty.
  const std::string& temporary() const { return temp_; }

 private:
  bool Fail(int error_number);

  int fd_ = -1;
  std::string path_;
  std::string temp_;
  bool finished_ = false;
  bool sync_later_ = false;
  int error_ = 0;
};

/// True when `name` is a temporary name of the target named `base`.
bool IsTemporaryName(std::string_view name, std::string_view base);

/// Removes the temporary files of `path` whose lock can be taken; returns
/// how many were removed.
int RemoveStaleTemporaries(const std::string& path);

}  // namespace common
