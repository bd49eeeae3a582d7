#pragma once
// The kestonb program: command line, start-up checks, console choice, the
// disclaimer and the menu, and the one place where program ends are caught.

#include <string>
#include <vector>

#include "assess/state.h"

namespace assess {

/// How a session ended: the exit status and the line for standard error
/// (empty for none), or the signal that ended it (0 for none).
struct Outcome {
  int status = 0;
  std::string message;
  int signal = 0;
  /// Lines for standard error that come before `message`: a record that is
  /// out of date, a run that was not added.
  std::vector<std::string> notes;
};

/// Shows the disclaimer and runs the menu until the exit. A program end
/// (ProgramEnd), a failure no step guards and a signal (Interrupted) become
/// the outcome; whichever way the session ends, the scratch files of its
/// areas are removed.
Outcome RunSession(Program& program, Env& env);

/// The whole program on the real process: checks the command line and
/// TNTABLE.DAT in the current folder before anything is shown, picks the
/// terminal console (the plain stream when standard input is not a terminal,
/// or is a terminal that cannot place the cursor, which one line on standard
/// error says),
/// runs the session and restores the terminal before any message is written
/// to standard error. Returns the exit status; a session ended by a signal
/// ends the process by the same signal.
int Run(int argc, char** argv);

}  // namespace assess
