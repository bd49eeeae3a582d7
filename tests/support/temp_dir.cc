/*
 * Gives a test its own folder under TMPDIR, or /tmp when that is unset or empty. The constructor
 * sets path_, from which the other members build their paths and which the destructor removes.
 * Failures to create, write or copy are recorded as non-fatal gtest failures, so the test body
 * runs on after them.
 */
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace support {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/keston-test-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable buffer with its own terminating
  // null.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) {
    ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
    return;
  }
  path_ = buf.data();
}

TempDir::~TempDir() {
  // path_ stays empty when mkdtemp failed, and then there is no folder to remove.
  if (path_.empty()) return;
  // With an error code, remove_all does not throw on filesystem errors, which would terminate the
  // program from a destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::File(std::string_view name) const { return path_ + "/" + std::string(name); }

void TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << File(name);
}

std::string TempDir::Read(std::string_view name) const {
  std::ifstream in(File(name), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempDir::Exists(std::string_view name) const {
  std::error_code ec;
  return std::filesystem::exists(File(name), ec);
}

void TempDir::CopyIn(const std::string& from, std::string_view name) const {
  std::error_code ec;
  std::filesystem::copy_file(from, File(name), std::filesystem::copy_options::overwrite_existing,
                             ec);
  if (ec) ADD_FAILURE() << "cannot copy " << from << ": " << ec.message();
}

std::string SourcePath(std::string_view relative) {
  return std::string(KESTON_SOURCE_DIR) + "/" + std::string(relative);
}

}  // namespace support
