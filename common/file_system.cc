#include "common/file_system.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "common/atomic_file.h"
#include "common/file_cause.h"

namespace common {
namespace {

class PosixStagedWrite : public StagedWrite {
 public:
  bool Commit() override { return file_.Commit(); }
  std::string cause() const override { return file_.cause(); }
  StagedFile& file() { return file_; }

 private:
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
  auto staged = std::make_unique<PosixStagedWrite>();
  StagedFile& file = staged->file();
  if (file.Create(path) && file.Append(bytes) && file.Finish()) return staged;
  *err = file.cause();
  return nullptr;  // the StagedFile's destructor removes the temporary file
}

bool PosixFileSystem::Remove(const std::string& path) { return std::remove(path.c_str()) == 0; }

std::vector<std::string> PosixFileSystem::List(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return names;
  while (const dirent* entry = ::readdir(d)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  return names;
}

bool PosixFileSystem::Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool PosixFileSystem::IsMadeReadOnly(const std::string& path) {
  return common::IsMadeReadOnly(path);
}

PosixFileSystem& PosixFiles() {
  static PosixFileSystem files;
  return files;
}

}  // namespace common
