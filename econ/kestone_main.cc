// kestone: the replay of assessment records, and the deposits it draws.

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "common/interrupt.h"
#include "econ/kestone.h"

int main(int argc, char** argv) {
  // A file-size limit then fails the write, which is refused with the old
  // file kept, instead of killing the program halfway.
  std::signal(SIGXFSZ, SIG_IGN);
  common::InstallInterruptHandlers();
  try {
    return econ::Run({argv + 1, argv + argc}, std::cout, std::cerr);
  } catch (const common::Interrupted& interrupted) {
    // The staged file went as the replay unwound; the signal ends the program.
    std::cout.flush();
    common::EndBySignal(interrupted.signal);
  }
}
