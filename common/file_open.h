#pragma once
// Opening the files the programs read, by their exact name first and, when no
// such file exists, without regard to ASCII case within the name's folder
// (files prepared on systems whose names ignore case must still be found).
// Created files always get the exact name.

#include <string>
#include <string_view>

namespace common {

enum class OpenStatus { kOk, kNotFound, kAmbiguous, kUnreadable };

/// The path of `name` relative to `dir` ("." or empty: the name itself);
/// an absolute name is returned unchanged.
std::string PathIn(const std::string& dir, const std::string& name);

/// True when a file named `path` could be created now: the name is not empty,
/// its folder exists and is writable, and it is not a folder itself.
bool CanCreate(const std::string& path);

/// Finds the file for `name` (relative to `dir` unless absolute): the exact
/// name, else the one entry of its folder equal to its last component without
/// regard to ASCII case. `path` receives the path to open.
OpenStatus FindFile(const std::string& dir, const std::string& name, std::string& path);

/// Reads the whole file for `name`. On failure `error` holds the one line:
/// "<name>: FILE NOT FOUND", "<name>: SEVERAL FILES MATCH WITHOUT REGARD TO CASE"
/// or "<name>: CANNOT BE READ".
OpenStatus ReadWholeFile(const std::string& dir, const std::string& name, std::string& contents,
                         std::string& error);

/// Writes all of `bytes` to the open descriptor `fd`, going on after
/// interruptions; false on the first failed write (EPIPE for a closed pipe).
bool WriteAll(int fd, std::string_view bytes);

/// Writes `contents` to `path` under a temporary name in the same folder,
/// flushes, fsyncs, renames over `path` and fsyncs the folder. false with
/// `error` ("<name>: CANNOT BE WRITTEN") on failure, the old file unchanged.
bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string& error);

/// The two halves of WriteFileAtomically, for a program that replaces
/// several files only when all of them could be written. WriteTemporary
/// writes `contents` complete to a new temporary file in the folder of
/// `path` (flushed and synced) and sets `temp` to its path; false on failure,
/// with no temporary file left behind.
bool WriteTemporary(const std::string& path, std::string_view contents, std::string& temp);
/// Renames `temp` over `path` and syncs the folder. false when the rename
/// fails: `temp` is removed and `path` is unchanged.
bool CommitTemporary(const std::string& temp, const std::string& path);

}  // namespace common
