/*
 * Stages each file under a temporary name in Add and renames them in the same order in Commit.
 */
#include "report/output_files.h"

#include "common/file_open.h"

namespace report {

bool OutputFiles::Add(const std::string& name, std::string_view contents, std::string* error) {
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
  std::vector<std::unique_ptr<common::StagedFile>> pending;
  // Emptied first, so the set holds nothing afterwards even when a rename fails, and can be filled
  // again.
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
