/*
 * Rewrites a record of another format whole from the copy in memory, after backing up the file;
 * one already in the current format is left alone, without a note.
 */
#include "assess/record_upgrade.h"

#include "assess/area_backup.h"

namespace assess {

bool UpgradeRecord(record::RecordWriter& writer, const std::string& dir,
                   const std::string& short_name, const std::string& record_name,
                   const record::AreaRecord& held, std::string* note, std::string* line) {
  const int from = writer.found_version();
  if (from == record::kFormatVersion) return true;
  int number = 0;
  // The backup must come first, because the rewrite replaces the contents it is meant to keep.
  if (!BackUpRecord(dir, short_name, record_name, &number, line)) return false;
  if (!writer.ReplaceAll(held, line)) return false;
  const std::string old = std::to_string(from);
  *note = record_name + ": RECORD FORMAT " + old + " UPGRADED TO FORMAT " +
          std::to_string(record::kFormatVersion) + ", FORMAT " + old + " KEPT AS " + record_name +
          ".~" + std::to_string(number) + "~ - SCRIPTS WRITTEN FOR FORMAT " + old +
          " NO LONGER READ IT";
  return true;
}

}  // namespace assess
