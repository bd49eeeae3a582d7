#pragma once
// Shared pieces of the fuzz targets: a private working folder, emptied before
// each input, and the shipped normal table.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "common/normal_table.h"

namespace fuzz {

class WorkDir {
 public:
  WorkDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/keston-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) __builtin_trap();
    path_ = pattern;
  }
  ~WorkDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

  /// Removes everything in the folder.
  void Empty() const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
      std::error_code ignored;
      std::filesystem::remove_all(entry.path(), ignored);
    }
  }
  void Write(std::string_view name, std::string_view bytes) const {
    std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) __builtin_trap();
  }
  /// The bytes of `name`; "-" stands for a missing file.
  std::string Read(std::string_view name) const {
    std::ifstream in(File(name), std::ios::binary);
    if (!in) return "-";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string path_;
};

/// The normal table of examples/ (the fuzz run stops at once if it is refused).
inline const common::NormalTable& ShippedNormalTable() {
  static const common::NormalTable table = [] {
    common::NormalTable t;
    std::string error;
    if (!common::LoadNormalTable(KESTON_SOURCE_DIR "/examples", t, &error)) __builtin_trap();
    return t;
  }();
  return table;
}

/// One simulation thread: a fuzz run must not take every core, and the
/// results do not depend on the thread count.
inline void OneThread() { ::setenv("OMP_NUM_THREADS", "1", 1); }

}  // namespace fuzz
