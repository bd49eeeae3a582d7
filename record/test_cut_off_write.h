#pragma once
// Records whose writer was killed inside its work, made by a child process
// that opens the record with SQLite's C API, writes, and ends with _exit
// before it commits or closes. Test code only.
//   kJournal  a hot rollback journal: a transaction whose pages spilled into
//             the file before the end (a fresh file is left with pages that
//             the journal says to take away again);
//   kWal      a committed change in the -wal file that no checkpoint copied,
//             with the -shm file beside it.

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace record {

enum class CutOff { kJournal, kWal };

inline bool MakeCutOffWrite(const std::string& path, CutOff kind) {
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) ::_exit(1);
    const char* sql =
        kind == CutOff::kJournal
            ? "PRAGMA journal_mode=DELETE; PRAGMA cache_size=2; BEGIN IMMEDIATE;"
              "CREATE TABLE IF NOT EXISTS cut_off (x BLOB);"
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
              " INSERT INTO cut_off SELECT randomblob(2000) FROM n;"
            // A committed change the record's own schema holds: the -wal
            // has data, and a loader that checks the schema accepts it.
            : "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
              "INSERT INTO warning (message) VALUES ('cut off');";
    ::_exit(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 1);
  }
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace record
