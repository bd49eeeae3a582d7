#include "assess/process_console.h"

#include <unistd.h>

#include <iostream>
#include <string>

#include "common/console_curses.h"
#include "common/console_plain.h"
#include "common/failure.h"
#include "common/interrupt.h"

namespace assess {

Outcome RunOnProcessConsole(const Session& session) {
  // A terminal that cannot place the cursor gets the line mode of a session
  // file; the terminal's echo ends each answer.
  bool line_mode = !isatty(STDIN_FILENO);
  if (std::string terminal; !line_mode && !common::TerminalCanPlaceCursor(&terminal)) {
    std::cerr << "kestonb: terminal '" << terminal
              << "' cannot place the cursor; using line mode\n";
    line_mode = true;
  }
  if (line_mode) {
    common::PlainConsole console(std::cin, std::cout);
    const Outcome outcome = session(console);
    console.Flush();
    return outcome;
  }

  Outcome outcome;
  try {
    common::CursesConsole console;
    outcome = session(console);
    console.End();                           // before the message, so that it stays on the terminal
  } catch (const common::ProgramEnd& end) {  // the terminal could not be used
    outcome = {end.status, end.what(), 0, {}};
  } catch (const common::Interrupted& interrupted) {  // while waiting for a larger window
    outcome.signal = interrupted.signal;
  }
  return outcome;
}

}  // namespace assess
