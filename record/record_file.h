#pragma once
// Opening the record file "<short>.db" for kestonb's writes and for readers,
// and copying it whole.
//
// While kestonb holds an area its writer keeps the record in journal_mode=WAL.
// Where the file system cannot share the WAL index (SQLite then answers the
// pragma with the mode it kept), and on network file systems, where SQLite's
// WAL is not safe, it uses the rollback journal (DELETE) instead. When the
// writer lets the area go it switches the record back to the rollback
// journal, so that a record at rest is one file that any reader can read
// from a folder it cannot write (an archive, a colleague's share). The switch
// needs the only connection: with a reader open it is left for the next
// writer's release.
//
// Readers never write and never make -wal or -shm files:
//   - a record in rollback mode is read as it is (its journal, when a write
//     was cut off, is refused: only a writable open can roll it back);
//   - a record still in WAL mode whose -wal and -shm files are both there (a
//     writer has it open, or let it go while a reader had it open) is read
//     through them, as SQLite shares them, and they are left as they were;
//   - otherwise a record in WAL mode is read as an immutable file when the
//     area lock "<short>.lck" shows no kestonb holding the area and no -wal
//     file holds data; with a writer it is refused as locked, and with data
//     in -wal it needs `kestonb --resume` in a writable folder.
// Both sides wait up to the busy timeout for a lock that another connection
// holds.

#include <string>

#include "record/database.h"

namespace record {

/// How long a connection waits for a lock another connection holds.
inline constexpr int kBusyTimeoutMs = 10000;

struct OpenOptions {
  int busy_timeout_ms = kBusyTimeoutMs;
  /// The SQLite VFS to use; null for the default (tests pick others).
  const char* vfs = nullptr;
  /// Readers: whether to look at the area lock for a running kestonb. A
  /// kestonb that holds the area's lock itself passes false: the lock is
  /// its own, and looking would drop it.
  bool check_area_lock = true;
  /// Readers: first finish a write that was cut off (RecoverCutOffWrite), as
  /// a kestonb that may write the record does before it judges it; a failure
  /// there is told by the read that follows.
  bool recover_cut_off_write = false;
  /// Readers: refusals name the file found (its own case) instead of the
  /// name asked for, as kestonr tells them.
  bool name_found_file = false;
  /// Readers: the identity, the runs without their amounts, the totals and a
  /// region's members, not the runs' amounts nor the inputs (see
  /// record_loader.h for what is then checked).
  bool totals_only = false;
  /// Writers: a record that is new (no file, or an empty one) is switched to
  /// WAL and committed to without syncs (synchronous=NORMAL), for a writer
  /// that syncs at an end point of its own and, should a power cut lose the
  /// new record, starts again without it. Any other record, and one that
  /// cannot have WAL, is opened as always.
  bool new_record_unsynced = false;
};

/// Opens `path` read-write, creating it when absent, with the busy timeout,
/// synchronous=FULL and WAL where it can be had. `journal_mode` receives the
/// mode in force ("wal" or "delete"). false with `error`.
bool OpenForWriting(const std::string& path, const OpenOptions& options, Database* db,
                    std::string* journal_mode, SqlError* error);

/// Switches a writer's record back to the rollback journal when it can have
/// it alone (without waiting), then closes it. Never fails: a record left in
/// WAL mode is still whole.
void ReleaseRecord(Database* db);

/// Opens an existing `path` read-only with the busy timeout, as above. A
/// record that needs a writable open first fails with code SQLITE_READONLY,
/// one that a running kestonb holds in WAL mode with SQLITE_BUSY. false with
/// `error`.
bool OpenForReading(const std::string& path, const OpenOptions& options, Database* db,
                    SqlError* error);

/// The refusal of a record that a read-only open cannot read (its write was
/// cut off): "<name>: THE RECORD NEEDS kestonb --resume <short> IN A WRITABLE
/// FOLDER", with `name` the record's file name ("TRACT4.db").
std::string NeedsResumeLine(const std::string& name);

/// Rolls back the journal of a write that was cut off (or recovers a WAL
/// that holds data) with a writable open, then releases the record as a
/// writer does. Opens nothing when neither file holds data. false with
/// `error` when the open or the recovery fails.
bool RecoverCutOffWrite(const std::string& path, SqlError* error);

/// Writes a consistent copy of the record `from` to `to` with VACUUM INTO
/// (`to` must not exist or be empty) and syncs it to disk. The copy uses the
/// rollback journal. The source's contents are only read. false with
/// `error`; a partly written `to` is then removed.
bool CopyRecord(const std::string& from, const std::string& to, SqlError* error);

}  // namespace record
