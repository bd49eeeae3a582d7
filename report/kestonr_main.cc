// kestonr: summaries, data files and charts of assessment records.

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "record/record_loader.h"
#include "report/kestonr.h"

int main(int argc, char** argv) {
  // A file-size limit then fails the write, which is refused with the old
  // files kept, instead of killing the program halfway.
  std::signal(SIGXFSZ, SIG_IGN);
  const report::RecordLoader load = [](const std::string& path, record::AreaRecord* area,
                                       std::string* error) {
    return record::LoadRecord(path, area, error);
  };
  return report::Run({argv + 1, argv + argc}, load, std::cout, std::cerr);
}
