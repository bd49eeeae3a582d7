#pragma once
// The start and the end that the menu session and the batch share: the
// normal table read and hashed once, and a program state's body whose end
// (ProgramEnd, a signal, a failure no step guards) becomes an Outcome, after
// which the scratch files of its areas are removed and its end lines kept.

#include <functional>
#include <string>
#include <vector>

#include "assess/state.h"
#include "common/normal_table.h"

namespace assess {

/// How a program state ended: the exit status and the line for standard
/// error (empty for none), or the signal that ended it (0 for none).
struct Outcome {
  int status = 0;
  std::string message;
  int signal = 0;
  /// Lines for standard error that come before `message`: a record that is
  /// out of date, a run that was not added.
  std::vector<std::string> notes;
};

/// TNTABLE.DAT as read: the table, its bytes and their SHA-256, which the
/// record keeps.
struct NormalTableFile {
  common::NormalTable normal;
  std::string bytes;
  std::string sha256;
};

/// Reads and checks TNTABLE.DAT in `dir`. false with `err`, one line.
bool LoadNormalTable(const std::string& dir, NormalTableFile* table, std::string* err);

/// Gives `program` the table.
void UseNormalTable(const NormalTableFile& table, Program& program);

/// Runs `body`, whose return is the exit status, and ends `program`: what it
/// throws becomes the outcome, then the scratch files of its areas in `dir`
/// are removed and its end lines become the outcome's notes, whichever way it
/// ended.
Outcome EndProgram(Program& program, const std::string& dir, const std::function<int()>& body);

}  // namespace assess
