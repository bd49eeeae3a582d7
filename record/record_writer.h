#pragma once
// kestonb's side of the record "<short>.db": one transaction per change of
// the area, so a reader or a resumed program sees the area as it was before
// the change or after it, never half of it.
//
// The changes, in the order the menu makes them:
//   ReplaceAll         option 1: the record emptied and filled with the new
//                      area (no runs yet); also rewrites a record that fell
//                      behind after a failed write.
//   RecordRun          option 2: a completed run and the state after it.
//   RecordAddition     option 4, before the new totals file is renamed into
//                      place: the run marked added, the new totals and count
//                      tables, and the state with staged_totals_sha256 set to
//                      the digest of the totals file under its temporary name.
//   RecordTotalsRenamed  option 4, after the rename: the staged digest becomes
//                      the totals file's digest.
//   RecordEconomics    kestone: the economic screening under one scenario,
//                      replacing an earlier one of the same name.
// Every failure sets `err` to the one line
// "<name>: <CAUSE> - THE AREA CANNOT BE RESUMED" and leaves the record as it
// was before the call.

#include <string>
#include <vector>

#include "record/area_record.h"
#include "record/database.h"
#include "record/record_file.h"

namespace record {

/// What an open for writing came to; anything but kOpen comes with `err`
/// ("<name>: <cause> - THE AREA CANNOT BE RESUMED").
enum class WriterOpen {
  kOpen,
  kNotRegularFile,  ///< a folder, FIFO or device where the record should be
  kLocked,          ///< another connection held a lock past the busy timeout
  kReadOnly,        ///< the file or its folder cannot be written
  kFull,            ///< the disk or a size limit is full
  kDamaged,         ///< not a database SQLite can read
  kFailed,          ///< any other failure of the open
};

class RecordWriter {
 public:
  RecordWriter() = default;
  ~RecordWriter() { Close(); }
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  /// Opens the record at `path`, creating an empty file when there is none
  /// (ReplaceAll then fills it). `name` is the file name for messages, e.g.
  /// "TRACT4.db". A writer already open is closed first.
  WriterOpen Open(const std::string& path, const std::string& name, std::string* err,
                  const OpenOptions& options = OpenOptions{});
  bool is_open() const { return db_.get() != nullptr; }
  /// Lets the area go: the record back in the rollback journal when no
  /// other connection has it open (see record_file.h), then closed.
  void Close() { ReleaseRecord(&db_); }
  /// PRAGMA user_version of the file as Open found it (0 for a new file).
  int found_version() const { return found_version_; }
  /// "wal" or "delete": the journal mode in force since Open.
  const std::string& journal_mode() const { return journal_mode_; }
  /// The code and errno of the last failure, for callers that want more than
  /// the line.
  const SqlError& last_error() const { return last_error_; }

  /// Replaces the whole record by `record`: tables recreated in the latest
  /// format (a record of an older format is thereby upgraded), user_version
  /// and application_id set, the area row, the commodity table, the inputs,
  /// every run with its counts and amounts, the totals, the area counts
  /// whose probability or frequency is not 0, the resume state, the
  /// warnings and the economic screenings; every foreign key is checked before the commit.
  bool ReplaceAll(const AreaRecord& record, std::string* err);

  /// Adds the completed `run` (its row, every row of run.counts, its listed
  /// amounts), the `inputs` it read that the record does not hold yet (each
  /// checked against its digest), and replaces the resume state by `state`;
  /// `new_warnings` are appended to the warnings.
  bool RecordRun(const Run& run, const ResumeState& state, const std::vector<InputFile>& inputs,
                 const std::vector<std::string>& new_warnings, std::string* err);

  /// Sets added_at of run `run_id`, replaces the totals amounts by `totals`
  /// and the area counts by those of `area_counts` whose probability or
  /// frequency is not 0, replaces the resume state by `state` and appends
  /// `new_warnings`.
  bool RecordAddition(int run_id, const std::string& added_at,
                      const std::vector<CommodityAmounts>& totals,
                      const std::vector<CountRow>& area_counts, const ResumeState& state,
                      const std::vector<std::string>& new_warnings, std::string* err);

  /// After the staged totals file was renamed into place: totals_sha256
  /// takes the staged digest and the staged digest is cleared. Does nothing
  /// when no rename is outstanding.
  bool RecordTotalsRenamed(std::string* err);

  /// Sets the area's tract id.
  bool RecordTractId(const std::string& tract_id, std::string* err);

  /// kestone: replaces the economic screening of the scenario named
  /// scenario.name (its rows deleted, `scenario` inserted) in one
  /// transaction; the runs its scopes name must be in the record.
  bool RecordEconomics(const EconomicScenario& scenario, std::string* err);

 private:
  bool Ready(std::string* err);
  bool Current(std::string* err);
  bool Fail(const SqlError& error, std::string* err);

  Database db_;
  std::string name_;
  std::string journal_mode_;
  int found_version_ = 0;
  SqlError last_error_;
};

}  // namespace record
