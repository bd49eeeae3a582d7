#pragma once
// The totals file "<short>.TOT" in step with the area's record. The file on
// disk is the one the record last wrote, or, while a rename is outstanding
// (the record holds a staged digest), the staged one: in place already, still
// under its temporary name, or gone (a kill, then a writer that removed the
// temporary as stale, or a hand). A staged file that is gone is rebuilt from
// the record: a new area's file (zero records over the old file) or an
// addition's (the old file with the record's totals amounts and the added
// run's deposits in the tally); the bytes are taken only when their digest is
// the staged one. Nothing the record holds names a file. The files go
// through `fs` (tests put an in-memory one there); the record does not.

#include <string>

#include "assess/area_files.h"
#include "common/file_system.h"
#include "record/area_record.h"

namespace assess {

struct TotalsSource {
  enum class Kind {
    kMismatch,   ///< the file on disk is neither, and no staged file can be had
    kInPlace,    ///< the file on disk has the last or the staged digest
    kTemporary,  ///< the staged file is the temporary `temporary`
    kRebuilt,    ///< the staged file's `bytes`, rebuilt from the record
  };
  Kind kind = Kind::kMismatch;
  std::string temporary;
  std::string bytes;
};

/// How the totals file of `files` in folder `dir` comes in step with `held`;
/// changes nothing.
TotalsSource FindTotalsSource(common::FileSystem& fs, const std::string& dir,
                              const AreaFiles& files, const record::AreaRecord& held);

/// Puts a temporary or rebuilt staged file in place (renamed or written
/// whole, the folder synced); nothing to do for kInPlace. false with the line
/// "<short>.TOT: <cause>".
bool PutTotalsInPlace(common::FileSystem& fs, const std::string& dir, const AreaFiles& files,
                      const TotalsSource& source, std::string* line);

}  // namespace assess

namespace assess {

/// Before option 1 starts area `short_name` again: when its record in `dir`
/// holds an outstanding rename of the totals file, the staged file is put in
/// place and the record told, as a resume would, so that the start's clean-up
/// never removes a temporary the record still needs and its backups hold the
/// area as the record has it. A record that is missing, unreadable, of another
/// area or out of step is left to the backups as it is. false with `line`
/// when a file or the record cannot be written.
bool FinishOutstandingRename(common::FileSystem& fs, const std::string& dir,
                             const std::string& short_name, std::string* line);

}  // namespace assess
