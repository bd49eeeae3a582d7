#include "record/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>

namespace record {
namespace {

// File systems whose locking and shared memory do not reach other machines'
// clients; SQLite's WAL must not be used there.
bool OnNetworkFileSystem(const std::string& path) {
  struct statfs fs;
  if (::statfs(path.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
      return true;
    default:
      return false;
  }
}

// Runs a journal_mode pragma and returns SQLite's answer, the mode in force.
bool SetJournalMode(Database& db, const char* pragma, std::string* mode, SqlError* error) {
  Statement stmt;
  if (!stmt.Prepare(db.get(), pragma, error)) return false;
  if (stmt.Next(error) != Statement::Step::kRow) {
    if (error != nullptr && error->code == SQLITE_OK) {
      error->code = SQLITE_ERROR;
      error->message = "journal_mode gave no answer";
    }
    return false;
  }
  *mode = stmt.ColumnText(0);
  for (char& c : *mode) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return true;
}

}  // namespace

bool OpenForWriting(const std::string& path, const OpenOptions& options, Database* db,
                    std::string* journal_mode, SqlError* error) {
  if (!db->Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, options.vfs, error) ||
      !db->SetBusyTimeout(options.busy_timeout_ms, error)) {
    db->Close();
    return false;
  }
  std::string mode;
  if (!OnNetworkFileSystem(path)) {
    if (!SetJournalMode(*db, "PRAGMA journal_mode=WAL", &mode, error)) {
      db->Close();
      return false;
    }
  }
  if (mode != "wal" && !SetJournalMode(*db, "PRAGMA journal_mode=DELETE", &mode, error)) {
    db->Close();
    return false;
  }
  // FULL syncs every commit: a record that says a totals file is staged must
  // not fall behind that file after a power cut.
  if (!db->Exec("PRAGMA synchronous=FULL", error)) {
    db->Close();
    return false;
  }
  if (journal_mode != nullptr) *journal_mode = mode;
  return true;
}

bool OpenForReading(const std::string& path, const OpenOptions& options, Database* db,
                    SqlError* error) {
  if (db->Open(path, SQLITE_OPEN_READONLY, options.vfs, error) &&
      db->SetBusyTimeout(options.busy_timeout_ms, error)) {
    return true;
  }
  db->Close();
  return false;
}

bool CopyRecord(const std::string& from, const std::string& to, SqlError* error) {
  struct stat st;
  if (::stat(to.c_str(), &st) == 0 && st.st_size != 0) {
    // Never written over, and so never removed below.
    if (error != nullptr) *error = SqlError{SQLITE_CANTOPEN, EEXIST, "output file already exists"};
    return false;
  }
  // Read-write but never created: a read-only connection that is the last
  // to close a WAL database leaves its -wal and -shm files behind.
  Database db;
  if (!db.Open(from, SQLITE_OPEN_READWRITE, nullptr, error) ||
      !db.SetBusyTimeout(kBusyTimeoutMs, error)) {
    return false;
  }
  Statement vacuum;
  bool ok = vacuum.Prepare(db.get(), "VACUUM INTO ?1", error);
  if (ok) {
    vacuum.BindText(1, to);
    ok = vacuum.Run(error);
  }
  db.Close();
  if (ok) {
    // VACUUM INTO does not sync what it wrote.
    const int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
    ok = fd >= 0 && ::fsync(fd) == 0;
    const int saved = errno;
    if (fd >= 0) ::close(fd);
    if (!ok && error != nullptr) {
      error->code = SQLITE_IOERR;
      error->system_errno = saved;
      error->message = "cannot sync the copy";
    }
  }
  if (!ok) ::unlink(to.c_str());
  return ok;
}

}  // namespace record
