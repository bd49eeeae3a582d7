#pragma once
// The console of the real kestonb process: the terminal (ncursesw), or the
// plain stream when standard input is not a terminal or is a terminal that
// cannot place the cursor (TERM unset, unknown or dumb), which one line on
// standard error says. Built into the kestonb program alone, so that the
// library, its tests and the fuzzers do not link curses.

#include "assess/app.h"

namespace assess {

/// Runs `session` on the console picked for the process and returns its
/// outcome. The terminal is restored before this returns; a terminal that
/// cannot be used (ProgramEnd) or a signal while waiting for a larger window
/// (Interrupted) becomes the outcome.
Outcome RunOnProcessConsole(const Session& session);

}  // namespace assess
