/*
 * Runs shell commands for tests and gathers what they leave behind: exit status, both output
 * streams and the files of a folder. RunInDir builds one shell line, quoting with ShellQuote each
 * part that must reach the shell as a single word. ClassicFilesIn narrows FilesIn by the two name
 * tests.
 */
#include "tests/support/run_program.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace support {

std::string ProgramPath(const std::string& name) {
  const char* bin = std::getenv("KESTON_BIN");
  // An empty KESTON_BIN counts as unset.
  const std::string root = bin != nullptr && *bin ? bin : KESTON_BINARY_DIR;
  const std::string wing = name == "gtprep"    ? "prep"
                           : name == "kestonr" ? "report"
                           : name == "kestone" ? "econ"
                                               : "assess";
  return root + "/" + wing + "/" + name;
}

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

RunResult RunInDir(const std::string& dir, const std::string& command) {
  // A folder of its own, so the captured streams do not turn up among the files of `dir`.
  TempDir capture;
  // The braces put the whole command list under the redirections, and the newline ends it even
  // after a trailing comment. If cd fails, the command is not run.
  const std::string line = "cd " + ShellQuote(dir) + " && { " + command + "\n} </dev/null >" +
                           ShellQuote(capture.File("out")) + " 2>" +
                           ShellQuote(capture.File("err"));
  // The inner command's own redirections win over the outer </dev/null.
  const std::string wrapped = "/bin/sh -c " + ShellQuote(line);
  const int raw = std::system(wrapped.c_str());
  RunResult result;
  if (raw != -1) {
    if (WIFEXITED(raw)) {
      result.status = WEXITSTATUS(raw);
    } else if (WIFSIGNALED(raw)) {
      // A death by signal 9 gives 137.
      result.status = 128 + WTERMSIG(raw);
    }
  }
  result.out = capture.Read("out");
  result.err = capture.Read("err");
  return result;
}

std::map<std::string, std::string> FilesIn(const std::string& dir) {
  std::map<std::string, std::string> files;
  // With the error code, a folder that cannot be opened gives an empty map instead of an
  // exception.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    files[entry.path().filename().string()] = s.str();
  }
  return files;
}

bool IsRecordOrLockFile(const std::string& name) {
  for (const char* end : {".db", ".db-wal", ".db-shm", ".db-journal", ".lck"}) {
    if (name.ends_with(end)) return true;
  }
  return false;
}

bool IsNumberedBackup(const std::string& name) {
  const std::size_t open = name.rfind(".~");
  // At least one digit must stand between ".~" and the last "~": A.~1~ has `open` 1 and size 5,
  // just enough, while A.~~ is too short.
  if (open == std::string::npos || name.size() < open + 4 || name.back() != '~') return false;
  for (std::size_t i = open + 2; i + 1 < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

std::map<std::string, std::string> ClassicFilesIn(const std::string& dir) {
  std::map<std::string, std::string> files = FilesIn(dir);
  std::erase_if(files, [](const auto& file) {
    return IsRecordOrLockFile(file.first) || IsNumberedBackup(file.first);
  });
  return files;
}

}  // namespace support
