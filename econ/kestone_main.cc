// kestone: the replay of assessment records, and the deposits it draws.

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "econ/kestone.h"

int main(int argc, char** argv) {
  // A file-size limit then fails the write, which is refused with the old
  // file kept, instead of killing the program halfway.
  std::signal(SIGXFSZ, SIG_IGN);
  return econ::Run({argv + 1, argv + argc}, std::cout, std::cerr);
}
