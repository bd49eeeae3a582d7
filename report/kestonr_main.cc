// kestonr: summaries, data files and charts of assessment records.

#include <csignal>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "common/interrupt.h"
#include "record/local_time.h"
#include "record/new_record.h"
#include "record/record_loader.h"
#include "report/kestonr.h"

int main(int argc, char** argv) {
  // A file-size limit then fails the write, which is refused with the old
  // files kept, instead of killing the program halfway.
  std::signal(SIGXFSZ, SIG_IGN);
  report::RecordAccess access;
  access.load = [](const std::string& dir, const std::string& name, record::AreaRecord* area,
                   std::string* error) {
    record::OpenOptions options;
    options.name_found_file = true;
    return record::LoadRecord(dir, name, area, error, nullptr, options);
  };
  access.load_totals = [](const std::string& dir, const std::string& name, record::AreaRecord* area,
                          std::string* error) {
    record::OpenOptions options;
    options.name_found_file = true;
    options.totals_only = true;
    return record::LoadRecord(dir, name, area, error, nullptr, options);
  };
  access.write_region = record::WriteNewRecord;
  access.now = [] { return record::LocalTimeText(std::time(nullptr)); };
  // SIGINT, SIGTERM and SIGHUP end the report at its next safe point: the
  // staged files go as it unwinds, then the signal ends the program.
  common::InstallInterruptHandlers();
  try {
    const int status = report::Run({argv + 1, argv + argc}, access, std::cout, std::cerr);
    common::SafePoint();
    return status;
  } catch (const common::Interrupted& interrupted) {
    std::cout.flush();
    common::EndBySignal(interrupted.signal);
  }
}
