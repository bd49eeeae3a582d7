#pragma once
// A temporary folder for a test: created empty, removed with everything in it.

#include <string>
#include <string_view>

namespace support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  /// Path of `name` inside the folder.
  std::string File(std::string_view name) const;
  /// Writes `bytes` to `name` (replacing it).
  void Write(std::string_view name, std::string_view bytes) const;
  /// The bytes of `name`; empty when it does not exist.
  std::string Read(std::string_view name) const;
  bool Exists(std::string_view name) const;
  /// Copies a file from outside (e.g. examples/TNTABLE.DAT) into the folder.
  void CopyIn(const std::string& from, std::string_view name) const;

 private:
  std::string path_;
};

/// Path of a file of the source tree, e.g. SourcePath("examples/TNTABLE.DAT").
std::string SourcePath(std::string_view relative);

}  // namespace support
