#pragma once
// kestonr on records held in memory, for the report tests: an empty
// "<SHORT>.db" in a temporary folder stands for each record, the loader
// returns the record of that file's name, and a combine's region record is
// kept in the map under its file name (its file is the empty one the combine
// staged).

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/file_open.h"
#include "record/area_record.h"
#include "report/kestonr.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace report {

struct InMemoryKestonr {
  support::TempDir dir;
  std::map<std::string, record::AreaRecord> records;  // by file name
  std::string out, err;

  void Add(const std::string& file, record::AreaRecord r) {
    dir.Write(file, "");
    records[file] = std::move(r);
  }
  /// Under the record's own short name.
  void Add(record::AreaRecord r) {
    const std::string file = r.area.short_name + ".db";
    Add(file, std::move(r));
  }

  int operator()(std::vector<std::string> args) {
    args.insert(args.begin(), {"-C", dir.path()});
    std::ostringstream o, e;
    RecordAccess access;
    access.write_region = [this](const std::string&, const std::string& name,
                                 const record::AreaRecord& region, std::string*) {
      records[name] = region;
      return true;
    };
    access.now = [] { return std::string("2027-01-02T06:00:00+00:00"); };
    access.load = [this](const std::string& folder, const std::string& name, record::AreaRecord* r,
                         std::string* error) {
      std::string path, parent, file;
      if (common::FindFile(folder, name, path) != common::OpenStatus::kOk) {
        *error = name + ": NO ASSESSMENT RECORD - START THE AREA WITH OPTION 1";
        return record::LoadStatus::kNotFound;
      }
      common::SplitPath(path, parent, file);
      if (file == "THROW.db") throw std::runtime_error("out of memory");
      const auto it = records.find(file);
      if (it == records.end()) {
        *error = file + ": DAMAGED (file is not a database)";
        return record::LoadStatus::kDamaged;
      }
      *r = it->second;
      return record::LoadStatus::kLoaded;
    };
    const int status = Run(args, access, o, e);
    out = o.str();
    err = e.str();
    return status;
  }

  std::vector<std::string> Files(const std::string& sub = "") const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : support::FilesIn(dir.File(sub))) names.push_back(name);
    return names;
  }
};

}  // namespace report
