#pragma once
// A record of an older format is upgraded by the first program that writes
// to it: the file is backed up as "<short>.db.~N~" (the numbering of the
// area's backups), then rebuilt in the latest format in one transaction from
// what the loader read of it. Readers of the old format (users' scripts)
// cannot read the upgraded file, which the line on standard error says.

#include <string>

#include "record/area_record.h"
#include "record/record_writer.h"

namespace record {

/// Upgrades the record `record_name` in folder `dir`, open in `writer`, when
/// writer.found_version() is older than the latest format, from `held`.
/// `note` receives the line for standard error, or stays empty when the
/// record was current. false with `line` the one failure line.
bool UpgradeRecord(RecordWriter& writer, const std::string& dir, const std::string& short_name,
                   const std::string& record_name, const AreaRecord& held, std::string* note,
                   std::string* line);

}  // namespace record
