#include "report/output_files.h"

#include <dirent.h>

#include <set>

#include "common/file_open.h"
#include "common/interrupt.h"

namespace report {

void RemoveStaleReportTemporaries(const std::string& dir, const std::string& base) {
  constexpr std::size_t kSuffix = 7;  // ".XXXXXX"
  const std::string prefix = "." + base + "-";
  std::set<std::string> targets;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return;
  while (const dirent* entry = ::readdir(d)) {
    const std::string name = entry->d_name;
    if (name.size() <= prefix.size() + kSuffix || name.compare(0, prefix.size(), prefix) != 0) {
      continue;
    }
    const std::string target = name.substr(1, name.size() - 1 - kSuffix);
    const std::string part = target.substr(base.size());
    const bool ours = part == "-summary.json" || part == "-summary.csv" ||
                      part == "-iterations.csv" || part == "-report.html" || part.ends_with(".svg");
    if (ours && common::IsTemporaryName(name, target)) targets.insert(target);
  }
  ::closedir(d);
  for (const std::string& target : targets)
    common::RemoveStaleTemporaries(common::PathIn(dir, target));
}

bool OutputFiles::Add(const std::string& name, std::string_view contents, std::string* error) {
  common::SafePoint();
  const std::string path = common::PathIn(dir_, name);
  auto file = std::make_unique<common::StagedFile>();
  if (!file->Create(path) || !file->Append(contents) || !file->Finish()) {
    *error = path + ": " + file->cause();
    return false;
  }
  pending_.push_back(std::move(file));
  return true;
}

bool OutputFiles::Commit(std::string* error) {
  common::SafePoint();  // a signal: the set is given up before any rename
  std::vector<std::unique_ptr<common::StagedFile>> pending;
  pending.swap(pending_);
  for (const auto& file : pending) {
    if (!file->Commit()) {
      *error = file->path() + ": " + file->cause();
      return false;  // the later temporaries go with `pending`
    }
  }
  return true;
}

}  // namespace report
