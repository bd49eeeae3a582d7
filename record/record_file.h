#pragma once
// Opening the record file "<short>.db" for kestonb's writes and for readers,
// and copying it whole.
//
// The writer asks for journal_mode=WAL, so that readers (kestonr, a user's
// sqlite3, Python or R) read the last committed state while kestonb writes,
// and neither waits for the other. Where the file system cannot share the
// WAL index (SQLite then answers the pragma with the mode it kept), and on
// network file systems, where SQLite's WAL is not safe, it uses the rollback
// journal (DELETE) instead. Both sides wait up to the busy timeout for a lock
// that another connection holds.

#include <string>

#include "record/database.h"

namespace record {

/// How long a connection waits for a lock another connection holds.
inline constexpr int kBusyTimeoutMs = 10000;

struct OpenOptions {
  int busy_timeout_ms = kBusyTimeoutMs;
  /// The SQLite VFS to use; null for the default (tests pick others).
  const char* vfs = nullptr;
};

/// Opens `path` read-write, creating it when absent, with the busy timeout,
/// synchronous=FULL and WAL where it can be had. `journal_mode` receives the
/// mode in force ("wal" or "delete"). false with `error`.
bool OpenForWriting(const std::string& path, const OpenOptions& options, Database* db,
                    std::string* journal_mode, SqlError* error);

/// Opens an existing `path` read-only with the busy timeout. false with `error`.
bool OpenForReading(const std::string& path, const OpenOptions& options, Database* db,
                    SqlError* error);

/// Writes a consistent copy of the record `from` to `to` with VACUUM INTO
/// (`to` must not exist or be empty) and syncs it to disk. The copy uses the
/// rollback journal. The source's contents are only read. false with
/// `error`; a partly written `to` is then removed.
bool CopyRecord(const std::string& from, const std::string& to, SqlError* error);

}  // namespace record
