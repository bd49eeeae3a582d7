#pragma once
// A record written whole into a new file in one transaction, as kestonr
// writes a region's record under its temporary name before renaming it into
// place. The file is left in the rollback journal, synced, one file.

#include <string>

#include "record/area_record.h"

namespace record {

/// Checks `record` against its rules and writes it into the empty or absent
/// file `path`; `name` names it in messages ("R1.db: DISK FULL"). false with
/// `err`, the file then holding no record (empty or removed).
bool WriteNewRecord(const std::string& path, const std::string& name, const AreaRecord& record,
                    std::string* err);

}  // namespace record
