/*
 * Finds files by name, reads them whole and writes bytes out through POSIX calls. ReadWholeFile
 * has FindFile turn a folder and a name into a path, trying the exact spelling before a folder
 * scan that ignores ASCII case, and passes that path to ReadFileAt, which opens, checks and reads
 * it. The path is what gets opened, while the name as the caller gave it goes into the error line.
 * No state is kept between calls.
 */
#include "common/file_open.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/system_cause.h"

namespace common {
namespace {

// Only a to z change, whatever the locale, so accented letters must match byte for byte.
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

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take fewer bytes than asked: with 4 of 10 accepted, the next round starts at
    // offset 4 and asks for 6.
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void SplitPath(const std::string& path, std::string& folder, std::string& base) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder.assign(1, '.');
    base = path;
  } else {
    // A slash at position 0 is the root itself, so "/c" gives the folder "/" and not an empty one.
    folder.assign(path, 0, slash == 0 ? 1 : slash);
    base.assign(path, slash + 1, std::string::npos);
  }
}

std::string PathIn(const std::string& dir, const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  if (dir.empty() || dir == ".") return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool CanCreate(const std::string& path, int& error) {
  std::string folder, base;
  SplitPath(path, folder, base);
  // Each error number is set before its check, so a refusal returns with it already in place; "a/"
  // has an empty base and gives EINVAL.
  error = EINVAL;
  if (base.empty() || base == "." || base == "..") return false;
  struct stat st;
  error = EISDIR;
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
  error = 0;
  if (::access(folder.c_str(), W_OK | X_OK) == 0) return true;
  error = errno;
  return false;
}

std::vector<std::string> ListFolder(const std::string& dir) {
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

OpenStatus FindFile(const std::string& dir, const std::string& name, std::string& path) {
  const std::string exact = PathIn(dir, name);
  if (name.empty()) return OpenStatus::kNotFound;
  if (Exists(exact)) {
    path = exact;
    return OpenStatus::kOk;
  }
  std::string folder, base;
  SplitPath(exact, folder, base);
  // A missing "sub/" splits into an empty last component, which no folder entry can match.
  if (base.empty()) return OpenStatus::kNotFound;
  std::vector<std::string> matches;
  for (const std::string& candidate : ListFolder(folder)) {
    if (EqualIgnoringCase(candidate, base)) matches.push_back(candidate);
  }
  if (matches.empty()) return OpenStatus::kNotFound;
  if (matches.size() > 1) return OpenStatus::kAmbiguous;
  path = folder == "." && exact.find('/') == std::string::npos ? matches.front()
                                                               : PathIn(folder, matches.front());
  return OpenStatus::kOk;
}

OpenStatus ReadWholeFile(const std::string& dir, const std::string& name, std::string& contents,
                         std::string* err) {
  std::string path;
  const OpenStatus found = FindFile(dir, name, path);
  if (found == OpenStatus::kNotFound) {
    *err = name + ": FILE NOT FOUND";
    return found;
  }
  if (found == OpenStatus::kAmbiguous) {
    *err = name + ": SEVERAL FILES MATCH WITHOUT REGARD TO CASE";
    return found;
  }
  return ReadFileAt(path, name, contents, err);
}

bool IsNotRegularFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  const bool other = ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode);
  ::close(fd);
  return other;
}

OpenStatus ReadFileAt(const std::string& path, const std::string& name, std::string& contents,
                      std::string* err) {
  // Without O_NONBLOCK a FIFO would wait here for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR means that a part of the path used as a folder is not one, so the file counts as
    // missing too.
    const bool missing = errno == ENOENT || errno == ENOTDIR;
    *err = name + ": " + (missing ? std::string("FILE NOT FOUND") : ReadCause(errno));
    return missing ? OpenStatus::kNotFound : OpenStatus::kUnreadable;
  }
  // The check looks at the open descriptor, not the path, so it holds for the very file read below
  // even if the path is renamed meanwhile.
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *err = name + ": NOT A REGULAR FILE";
    return OpenStatus::kNotRegular;
  }
  std::string text;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      *err = name + ": " + ReadCause(e);
      return OpenStatus::kUnreadable;
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // The caller's string is replaced only after the last read, so a failure leaves its old
  // contents.
  contents = std::move(text);
  return OpenStatus::kOk;
}

}  // namespace common
