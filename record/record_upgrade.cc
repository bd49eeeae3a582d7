/*
 * Moves a record to kFormatVersion from the copy already held in memory, and fills the note only
 * when both the backup and the rebuild have succeeded.
 */
#include "record/record_upgrade.h"

#include "record/area_backup.h"

namespace record {

bool UpgradeRecord(RecordWriter& writer, const std::string& dir, const std::string& short_name,
                   const std::string& record_name, const AreaRecord& held, std::string* note,
                   std::string* line) {
  // Read before ReplaceAll, which sets found_version() to the latest format.
  const int from = writer.found_version();
  if (from == kFormatVersion) return true;
  int number = 0;
  // A failed backup returns before the record is touched.
  if (!BackUpRecord(dir, short_name, record_name, &number, line)) return false;
  if (!writer.ReplaceAll(held, line)) return false;
  const std::string old = std::to_string(from);
  *note = record_name + ": RECORD FORMAT " + old + " UPGRADED TO FORMAT " +
          std::to_string(kFormatVersion) + ", FORMAT " + old + " KEPT AS " + record_name + ".~" +
          std::to_string(number) + "~ - SCRIPTS WRITTEN FOR FORMAT " + old + " NO LONGER READ IT";
  return true;
}

}  // namespace record
