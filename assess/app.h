#pragma once
// The kestonb program: command line, start-up checks, console choice, the
// disclaimer and the menu, and the one place where program ends are caught.

#include <functional>
#include <string>
#include <vector>

#include "assess/program_end.h"
#include "assess/state.h"
#include "common/console.h"

namespace assess {

/// Shows the disclaimer and runs the menu until the exit. A program end
/// (ProgramEnd), a failure no step guards and a signal (Interrupted) become
/// the outcome; whichever way the session ends, the scratch files of its
/// areas are removed.
Outcome RunSession(Program& program, Env& env);

/// A session that runs on the console it is given.
using Session = std::function<Outcome(common::Console&)>;
/// Runs a session on the console of the real process (for kestonb,
/// RunOnProcessConsole of assess/process_console.h) and returns its outcome.
using ConsoleRunner = Outcome (*)(const Session& session);

/// The whole program on the real process: checks the command line and
/// TNTABLE.DAT in the current folder before anything is shown, runs the
/// session through `run_on_console`, which picks the console and restores
/// the terminal, and writes any message to standard error after that.
/// Returns the exit status; a session ended by a signal ends the process by
/// the same signal.
int Run(int argc, char** argv, ConsoleRunner run_on_console);

}  // namespace assess
