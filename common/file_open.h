#pragma once
// Opening the files the programs read, by their exact name first and, when no
// such file exists, without regard to ASCII case within the name's folder
// (files prepared on systems whose names ignore case must still be found).
// Created files always get the exact name.

#include <string>
#include <string_view>
#include <vector>

namespace common {

enum class OpenStatus { kOk, kNotFound, kAmbiguous, kNotRegular, kUnreadable };

/// The path of `name` relative to `dir` ("." or empty: the name itself);
/// an absolute name is returned unchanged.
std::string PathIn(const std::string& dir, const std::string& name);

/// Splits "a/b/c" into folder "a/b" and last component "c"; the folder of a
/// bare name is ".".
void SplitPath(const std::string& path, std::string& folder, std::string& base);

/// The names in the folder `dir` (empty: the working folder), "." and ".."
/// left out, in no order; none when the folder cannot be read.
std::vector<std::string> ListFolder(const std::string& dir);

/// True when a file named `path` could be created now: the name is not empty,
/// its folder exists and is writable, and it is not a folder itself. false
/// with the system error number in `error` (EINVAL for a bad name).
bool CanCreate(const std::string& path, int& error);

/// Finds the file for `name` (relative to `dir` unless absolute): the exact
/// name, else the one entry of its folder equal to its last component without
/// regard to ASCII case. `path` receives the path to open.
OpenStatus FindFile(const std::string& dir, const std::string& name, std::string& path);

/// Reads the whole file for `name`. On failure `*err` holds the one line:
/// "<name>: FILE NOT FOUND", "<name>: SEVERAL FILES MATCH WITHOUT REGARD TO
/// CASE", or one of ReadFileAt's.
OpenStatus ReadWholeFile(const std::string& dir, const std::string& name, std::string& contents,
                         std::string* err);

/// Reads the whole file at `path`, named `name` in messages. A FIFO, a device
/// or a folder is refused at once ("<name>: NOT A REGULAR FILE"): it is opened
/// without blocking and checked before anything is read. Other failures:
/// "<name>: FILE NOT FOUND", "<name>: PERMISSION DENIED", "<name>: CANNOT BE
/// READ".
OpenStatus ReadFileAt(const std::string& path, const std::string& name, std::string& contents,
                      std::string* err);

/// True when `path` names something that is not a regular file (a FIFO, a
/// device, a folder): opened without blocking and checked with fstat, so a
/// FIFO never waits for a writer. False for a regular file and for a name
/// that cannot be opened (its opener then says why).
bool IsNotRegularFile(const std::string& path);

/// Writes all of `bytes` to the open descriptor `fd`, going on after
/// interruptions; false on the first failed write (EPIPE for a closed pipe).
bool WriteAll(int fd, std::string_view bytes);

}  // namespace common
