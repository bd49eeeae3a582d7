// kestonr: summaries, data files and charts of assessment records.

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "report/kestonr.h"

namespace {

// Stands in for the record library's loader until kestonr links it.
bool RecordReaderMissing(const std::string& path, record::AreaRecord*, std::string* error) {
  *error = path + ": THIS BUILD OF kestonr CANNOT READ ASSESSMENT RECORDS";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit then fails the write, which is refused with the old
  // files kept, instead of killing the program halfway.
  std::signal(SIGXFSZ, SIG_IGN);
  return report::Run({argv + 1, argv + argc}, RecordReaderMissing, std::cout, std::cerr);
}
