// gtprep: model preparation. A line-oriented program, so the plain stream
// serves the terminal as well as a script.

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/console_plain.h"
#include "prep/gtprep.h"

int main(int argc, char** argv) {
  // A file-size limit then fails the write (EFBIG), which is refused with the
  // old files kept, instead of killing the program halfway.
  std::signal(SIGXFSZ, SIG_IGN);
  prep::RunSettings settings;
  settings.arguments.assign(argv + 1, argv + argc);
  common::PlainConsole console(std::cin, std::cout);
  common::SystemClock clock;
  const int status = prep::Run(settings, console, clock);
  console.Flush();
  return status;
}
