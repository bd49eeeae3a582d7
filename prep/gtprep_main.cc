// gtprep: model preparation. A line-oriented program, so the plain stream
// serves the terminal as well as a script.

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/console_plain.h"
#include "common/interrupt.h"
#include "prep/gtprep.h"

int main(int argc, char** argv) {
  // A file-size limit then fails the write (EFBIG), which is refused with the
  // old files kept, instead of killing the program halfway.
  std::signal(SIGXFSZ, SIG_IGN);
  prep::RunSettings settings;
  settings.arguments.assign(argv + 1, argv + argc);
  common::InstallInterruptHandlers();
  common::PlainConsole console(std::cin, std::cout);
  common::SystemClock clock;
  try {
    const int status = prep::Run(settings, console, clock);
    console.Flush();
    common::SafePoint();  // a signal after the last rename still ends the program by it
    return status;
  } catch (const common::Interrupted& interrupted) {
    // The temporary files went as the run unwound; the signal ends the program.
    console.Flush();
    common::EndBySignal(interrupted.signal);
  }
}
