#pragma once
// Menu option 1: start an assessment area, and the checks of its short name.
//
// Files of an area, in the working folder (<short> is the name as typed):
//   <short>.TOT totals file, <short>.SCR scratch file, <short>.PRT totals
//   printout, <short>.<model> model results printout, <short> area main file
//   (requester, full area name, request date "MM-DD-YYYY", CR LF lines).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assess/state.h"
#include "assess/step_result.h"
#include "common/file_open.h"
#include "common/short_name.h"

namespace assess {

inline constexpr const char* kInvalidShortName =
    "INVALID SHORT NAME - USE 1 TO 8 LETTERS, DIGITS, _ OR -";

/// Area files are named relative to the working folder.
using common::PathIn;

using common::IsShortNameText;

/// True when `name` can name an area's files: IsShortNameText, and neither
/// `name` nor `name`.TOT an existing directory in `dir`.
bool IsValidShortName(const std::string& name, const std::string& dir);

/// The listing of existing totals files shown before the short name is asked:
/// the folder line, the "*.TOT" names in 18-column entries side by side, then
/// the free space ("<plain integer>Bytes free"). Stops after the folder line
/// when nothing matches or the folder cannot be read.
std::vector<std::string> TotalsListing(const std::string& dir);

/// The answers of the start-an-area dialogue: the short name as accepted,
/// the iteration count (1 to 4999), the requester and the area's name; and,
/// for an area seeded from an independent stream (a batch plan), the stream,
/// kept in the record from the area's start.
struct AreaAnswers {
  std::string short_name;
  int iterations = kMaxIterations;
  std::string requester;
  std::string area_name;
  std::optional<record::StreamSeed> stream;
};

/// Takes the lock of area `short_name` (kept when already held); false with
/// the lock's line ("AREA A IS OPEN IN ANOTHER KESTONB (PROCESS 12)").
bool TakeAreaLock(Program& program, Env& env, const std::string& short_name, std::string* line);

/// Starts the area of `answers` without a dialogue (the lock taken first,
/// then the work of option 1 after the iteration count: backups, the new
/// totals file, the main file, the record). The short name must pass
/// IsValidShortName. Refused: the previous area stays open.
StepResult StartAreaWith(Program& program, Env& env, const AreaAnswers& answers);

/// Runs the whole start-an-area dialogue and sets up the area (option 1);
/// true when the area was started (the menu then sets the area-started flag).
/// The new totals file is built whole under a temporary name and renamed over
/// the old one after the main file is written: when either cannot be written
/// the refusal screen shows "<file>: <cause>" and the previous area stays
/// open, its state and files unchanged.
bool StartArea(Program& program, Env& env);

/// Removes the scratch file of every area started in this program run (a
/// missing file is not an error): when the program ends, however it ends.
void RemoveScratchFiles(const Program& program, const std::string& dir,
                        common::FileSystem& fs = common::PosixFiles());

}  // namespace assess
