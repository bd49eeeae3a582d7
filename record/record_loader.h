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
//
// A region's record (kind 'region', combined by kestonr) has no resume_state
// row; its ResumeState is empty but for totals_sha256, which the loader sets
// to the digest of its totals (record/totals_digest.h), the digest a region
// that has it as a member keeps.
//
// With OpenOptions::totals_only the runs come without their amounts and the
// inputs are not read: memory stays one area's totals, whatever the runs
// hold. Everything else is checked as in a whole read, the totals arrays
// included, but not that the totals are the 4-byte sum of the added runs'
// amounts (that needs every run's arrays; the arrays' amount_sum figures are
// double sums and cannot stand in for it), nor the runs' arrays themselves.
// A record's writer checks that rule at every addition and a whole read
// checks it again; a combine that reads only the totals sums what the
// record says its totals are.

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
LoadStatus ReadRecord(sqlite3* db, const std::string& name, AreaRecord* record, std::string* err,
                      bool totals_only = false);

}  // namespace record
