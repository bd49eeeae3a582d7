#include "record/new_record.h"

#include <unistd.h>

#include "record/record_invariants.h"
#include "record/record_writer.h"
#include "record/write_failure.h"

namespace record {

bool WriteNewRecord(const std::string& path, const std::string& name, const AreaRecord& record,
                    std::string* err) {
  std::string rule;
  if (!CheckInvariants(record, &rule)) {
    *err = name + ": NOT WRITTEN (" + rule + ")";
    return false;
  }
  RecordWriter writer;
  // The cause alone: a region is not resumed, so the writer's line is not
  // the one to give.
  const auto fail = [&] {
    *err = name + ": " + FailureCause(writer.last_error());
    writer.Close();
    ::unlink(path.c_str());
    return false;
  };
  std::string line;
  if (writer.Open(path, name, &line) != WriterOpen::kOpen) return fail();
  if (!writer.ReplaceAll(record, &line)) return fail();
  writer.Close();
  return true;
}

}  // namespace record
