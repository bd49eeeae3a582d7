#include "report/output_files.h"

#include <unistd.h>

#include "common/file_open.h"

namespace report {

OutputFiles::~OutputFiles() {
  for (const Pending& p : pending_) ::unlink(p.temp.c_str());
}

bool OutputFiles::Add(const std::string& name, std::string_view contents, std::string* error) {
  const std::string path = common::PathIn(dir_, name);
  std::string temp;
  if (!common::WriteTemporary(path, contents, temp)) {
    *error = path + ": CANNOT BE WRITTEN";
    return false;
  }
  pending_.push_back({temp, path});
  return true;
}

bool OutputFiles::Commit(std::string* error) {
  std::vector<Pending> pending;
  pending.swap(pending_);
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (!common::CommitTemporary(pending[i].temp, pending[i].path)) {
      *error = pending[i].path + ": CANNOT BE WRITTEN";
      for (std::size_t k = i + 1; k < pending.size(); ++k) ::unlink(pending[k].temp.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace report
