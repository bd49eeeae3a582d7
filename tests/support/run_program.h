#pragma once
// Running the built programs from end-to-end tests.

#include <map>
#include <string>

namespace support {

/// Path of a built program ("kestonb", "gtprep", "kestonr", "kestone"): $KESTON_BIN (set by CTest)
/// or the build folder the tests were configured with.
std::string ProgramPath(const std::string& name);

struct RunResult {
  int status = -1;  ///< exit status; 128 + n for a signal n; -1 when not run
  std::string out;  ///< standard output
  std::string err;  ///< standard error
};

/// Runs `command` with /bin/sh -c in the folder `dir`, standard output and
/// error captured, standard input as the command line redirects it (else the
/// null device).
RunResult RunInDir(const std::string& dir, const std::string& command);

/// Every regular file of `dir` (no subfolders): name -> bytes.
std::map<std::string, std::string> FilesIn(const std::string& dir);

/// True for the files of an area's record ("A.db" and its journals) and its
/// lock ("A.lck").
bool IsRecordOrLockFile(const std::string& name);

/// True for a numbered backup "<name>.~N~".
bool IsNumberedBackup(const std::string& name);

/// FilesIn without the record and lock files and the numbered backups: the
/// files the classic program writes (the others have tests of their own).
std::map<std::string, std::string> ClassicFilesIn(const std::string& dir);

/// Quotes `text` for /bin/sh.
std::string ShellQuote(const std::string& text);

}  // namespace support
