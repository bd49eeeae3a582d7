/*
 * Finds leftover temporaries of one area's reports, and stages and commits a set of report files.
 * Add puts one staged file at a time into pending_; Commit takes the list over, syncs the files,
 * renames them and then syncs the folder. The signal checks come before the first rename, so an
 * interrupted set changes no target.
 */
#include "report/output_files.h"

#include <set>

#include "common/atomic_file.h"
#include "common/file_open.h"
#include "common/interrupt.h"

namespace report {

void RemoveStaleReportTemporaries(const std::string& dir, const std::string& base,
                                  common::FileSystem& fs) {
  constexpr std::size_t kSuffix = 7;  // ".XXXXXX"
  const std::string prefix = "." + base + "-";
  std::set<std::string> targets;
  for (const std::string& name : fs.List(dir)) {
    // The name needs at least one character between prefix and suffix, or the substr below would
    // have no file part to test.
    if (name.size() <= prefix.size() + kSuffix || name.compare(0, prefix.size(), prefix) != 0) {
      continue;
    }
    // For base "T1", ".T1-summary.json.abc123" (23 characters) gives the 15 characters
    // "T1-summary.json", and part is "-summary.json".
    const std::string target = name.substr(1, name.size() - 1 - kSuffix);
    const std::string part = target.substr(base.size());
    const bool ours = part == "-summary.json" || part == "-summary.csv" ||
                      part == "-iterations.csv" || part == "-economic.csv" ||
                      part == "-report.html" || part.ends_with(".svg");
    if (ours && common::IsTemporaryName(name, target)) targets.insert(target);
  }
  // The set holds a target once, however many temporaries of it were found.
  for (const std::string& target : targets) fs.RemoveStaleTemporaries(common::PathIn(dir, target));
}

bool OutputFiles::Add(const std::string& name, std::string_view contents, std::string* error) {
  common::SafePoint();
  const std::string path = common::PathIn(dir_, name);
  std::string cause;
  std::unique_ptr<common::StagedWrite> file = fs_.Stage(path, contents, &cause);
  if (file == nullptr) {
    *error = path + ": " + cause;
    return false;
  }
  pending_.emplace_back(path, std::move(file));
  return true;
}

bool OutputFiles::Commit(std::string* error) {
  common::SafePoint();  // a signal: the set is given up before any rename
  std::vector<std::pair<std::string, std::unique_ptr<common::StagedWrite>>> pending;
  // The local list owns the staged files from here, so each return or throw destroys them and
  // pending_ is left empty.
  pending.swap(pending_);
  for (const auto& [path, file] : pending) {
    if (!file->Sync()) {
      *error = path + ": " + file->cause();
      return false;
    }
  }
  common::SafePoint();  // a signal while syncing: still no rename
  for (const auto& [path, file] : pending) {
    if (!file->Commit()) {
      *error = path + ": " + file->cause();
      return false;  // the later temporaries go with `pending`
    }
  }
  // The renames are done; a folder that refuses fsync still holds the files.
  fs_.DeferSyncs(false);
  std::string cause;
  if (!pending.empty()) fs_.SyncFolder(dir_, &cause);
  return true;
}

}  // namespace report
