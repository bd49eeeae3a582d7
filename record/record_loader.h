#pragma once
// Reading the whole record "<short>.db" back, for a resumed kestonb and for
// kestonr. The file is opened read-only and read in one read transaction:
// the last committed state, whole, whatever a writer is doing meanwhile.
//
// A record is input from others. The connection runs in SQLite's defensive
// mode with the schema's functions untrusted; the schema must be the one the
// format version defines, object by object (record/schema_check.h), and the
// record as read must keep every rule of record/record_invariants.h before
// anything is handed out.
//
// Refusals, one line naming the file as given:
//   "<name>: NO ASSESSMENT RECORD - START THE AREA WITH OPTION 1"
//       no such file, or a database without tables and format version 0
//       (an area start that never committed);
//   "<name>: FORMAT VERSION n IS NOT SUPPORTED";
//   "<name>: DAMAGED (<cause>)" for anything SQLite cannot read as a database,
//       for a schema, tables or values that are not what the format says and
//       for a record that breaks one of its rules (the first one named);
//   "<name>: LOCKED BY ANOTHER PROGRAM" when a lock outlasted the busy timeout;
//   "<name>: CANNOT BE READ (<cause>)" when the file cannot be opened or read;
//   "<name>: SEVERAL FILES MATCH WITHOUT REGARD TO CASE";
//   "<name>: NOT A REGULAR FILE".
// Each comes with its LoadStatus: callers decide on that, never on the text.

#include <string>

#include "record/area_record.h"
#include "record/load_status.h"
#include "record/record_file.h"
#include "record/record_file_name.h"

namespace record {

/// Loads the record `name` in folder `dir` (as common::FindFile finds it:
/// the exact name, else the one name equal to it without regard to case).
/// `found`, when given, receives the path that was read. Anything but
/// kLoaded comes with `err`.
LoadStatus LoadRecord(const std::string& dir, const std::string& name, AreaRecord* record,
                      std::string* err, std::string* found = nullptr,
                      const OpenOptions& options = OpenOptions{});

/// The same for a path; messages name the file as `path`.
LoadStatus LoadRecord(const std::string& path, AreaRecord* record, std::string* err);

/// Reads the record from an open connection (e.g. an image handed to
/// sqlite3_deserialize); messages name the file as `name`. The connection is
/// left in defensive mode with the schema's functions untrusted.
LoadStatus ReadRecord(sqlite3* db, const std::string& name, AreaRecord* record, std::string* err);

}  // namespace record
