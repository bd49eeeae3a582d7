#include "common/file_open.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace common {
namespace {

// Splits "a/b/c" into folder "a/b" and last component "c"; the folder of a
// bare name is ".".
void SplitPath(const std::string& path, std::string& folder, std::string& base) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder.assign(1, '.');
    base = path;
  } else {
    folder.assign(path, 0, slash == 0 ? 1 : slash);
    base.assign(path, slash + 1, std::string::npos);
  }
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The permissions a plainly created file would get: those of the file being
// replaced, else 0666 less the umask.
mode_t NewFileMode(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string PathIn(const std::string& dir, const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  if (dir.empty() || dir == ".") return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool CanCreate(const std::string& path) {
  std::string folder, base;
  SplitPath(path, folder, base);
  if (base.empty() || base == "." || base == "..") return false;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

OpenStatus FindFile(const std::string& dir, const std::string& name, std::string& path) {
  const std::string exact = PathIn(dir, name);
  if (name.empty()) return OpenStatus::kNotFound;
  if (Exists(exact)) {
    path = exact;
    return OpenStatus::kOk;
  }
  std::string folder, base;
  SplitPath(exact, folder, base);
  if (base.empty()) return OpenStatus::kNotFound;
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr) return OpenStatus::kNotFound;
  std::vector<std::string> matches;
  while (const dirent* entry = ::readdir(d)) {
    const std::string candidate = entry->d_name;
    if (EqualIgnoringCase(candidate, base)) matches.push_back(candidate);
  }
  ::closedir(d);
  if (matches.empty()) return OpenStatus::kNotFound;
  if (matches.size() > 1) return OpenStatus::kAmbiguous;
  path = folder == "." && exact.find('/') == std::string::npos ? matches.front()
                                                               : PathIn(folder, matches.front());
  return OpenStatus::kOk;
}

OpenStatus ReadWholeFile(const std::string& dir, const std::string& name, std::string& contents,
                         std::string& error) {
  std::string path;
  const OpenStatus found = FindFile(dir, name, path);
  if (found == OpenStatus::kNotFound) {
    error = name + ": FILE NOT FOUND";
    return found;
  }
  if (found == OpenStatus::kAmbiguous) {
    error = name + ": SEVERAL FILES MATCH WITHOUT REGARD TO CASE";
    return found;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    error = name + ": CANNOT BE READ";
    return OpenStatus::kUnreadable;
  }
  std::string text;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      error = name + ": CANNOT BE READ";
      return OpenStatus::kUnreadable;
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  contents = std::move(text);
  return OpenStatus::kOk;
}

bool WriteTemporary(const std::string& path, std::string_view contents, std::string& temp) {
  std::string folder, base;
  SplitPath(path, folder, base);
  if (base.empty()) return false;
  // The temporary file sits in the target's folder so that the rename cannot
  // cross file systems.
  std::string name =
      (folder == "." && path.find('/') == std::string::npos ? std::string() : folder + "/") + "." +
      base + ".XXXXXX";
  std::vector<char> name_buf(name.begin(), name.end());
  name_buf.push_back('\0');
  const int fd = ::mkstemp(name_buf.data());
  if (fd < 0) return false;
  name.assign(name_buf.data());
  bool ok = ::fchmod(fd, NewFileMode(path)) == 0 && WriteAll(fd, contents) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    ::unlink(name.c_str());
    return false;
  }
  temp = std::move(name);
  return true;
}

bool CommitTemporary(const std::string& temp, const std::string& path) {
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  std::string folder, base;
  SplitPath(path, folder, base);
  const int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    // The rename is done; a folder that refuses fsync still holds the new file.
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string& error) {
  error = path + ": CANNOT BE WRITTEN";
  std::string temp;
  if (!WriteTemporary(path, contents, temp) || !CommitTemporary(temp, path)) return false;
  error.clear();
  return true;
}

}  // namespace common
