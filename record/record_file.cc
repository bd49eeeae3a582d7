#include "record/record_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

// The journal mode that a record's header (bytes 18 and 19) says: 2 for WAL.
enum class HeaderMode { kNone, kRollback, kWal };

HeaderMode ReadHeaderMode(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return HeaderMode::kNone;
  unsigned char header[100];
  const ssize_t got = ::pread(fd, header, sizeof header, 0);
  ::close(fd);
  if (got != static_cast<ssize_t>(sizeof header)) return HeaderMode::kNone;
  return header[18] == 2 || header[19] == 2 ? HeaderMode::kWal : HeaderMode::kRollback;
}

// A rollback journal that starts with its magic number: a write was cut off
// (or is under way in a writer that holds the record's lock).
bool JournalHoldsData(const std::string& path) {
  static constexpr unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  const int fd = ::open((path + "-journal").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char head[8];
  const ssize_t got = ::pread(fd, head, sizeof head, 0);
  ::close(fd);
  return got == static_cast<ssize_t>(sizeof head) && std::memcmp(head, kMagic, sizeof head) == 0;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool WalHoldsData(const std::string& path) {
  struct stat st;
  return ::stat((path + "-wal").c_str(), &st) == 0 && st.st_size > 0;
}

// Whether another process holds the area lock "<short>.lck" beside the
// record "<short>.db". The lock file is only opened when it exists, and this
// process must not hold a lock on it (closing the descriptor would drop it).
bool WriterHoldsArea(const std::string& path) {
  std::string lock = path;
  if (lock.size() >= 3 && lock[lock.size() - 3] == '.') lock.resize(lock.size() - 3);
  lock += ".lck";
  const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  flock fl{};
  fl.l_type = F_RDLCK;  // conflicts with a writer's F_WRLCK only
  fl.l_whence = SEEK_SET;
  const bool held = ::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

// "file:" URI of `path` that opens it as a file that nothing changes: no
// lock, no -wal, no -shm.
std::string ImmutableUri(const std::string& path) {
  std::string uri = path.starts_with("/") ? "file://" : "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      const auto b = static_cast<unsigned char>(c);
      uri += '%';
      uri += kHex[b >> 4];
      uri += kHex[b & 15];
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

bool Refuse(int code, const char* message, SqlError* error) {
  if (error != nullptr) *error = SqlError{code, 0, message};
  return false;
}

}  // namespace

bool OpenForWriting(const std::string& path, const OpenOptions& options, Database* db,
                    std::string* journal_mode, SqlError* error) {
  if (!db->Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, options.vfs, error) ||
      !db->SetBusyTimeout(options.busy_timeout_ms, error)) {
    db->Close();
    return false;
  }
  // Only a file that holds nothing may have its first page written unsynced:
  // lost or not, there is nothing in it to tear.
  struct stat st;
  const bool unsynced = options.new_record_unsynced &&
                        (::stat(path.c_str(), &st) != 0 || st.st_size == 0) &&
                        db->Exec("PRAGMA synchronous=OFF", error);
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
  if (!db->Exec(unsynced && mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL",
                error)) {
    db->Close();
    return false;
  }
  if (journal_mode != nullptr) *journal_mode = mode;
  return true;
}

void ReleaseRecord(Database* db) {
  if (db->get() == nullptr) return;
  SqlError ignored;
  // Without waiting: a reader that is open keeps WAL, and the next writer's
  // release switches.
  std::string mode;
  if (db->SetBusyTimeout(0, &ignored) &&
      SetJournalMode(*db, "PRAGMA journal_mode", &mode, &ignored) && mode == "wal") {
    SetJournalMode(*db, "PRAGMA journal_mode=DELETE", &mode, &ignored);
  }
  db->Close();
}

bool OpenForReading(const std::string& path, const OpenOptions& options, Database* db,
                    SqlError* error) {
  int flags = SQLITE_OPEN_READONLY;
  std::string name = path;
  if (ReadHeaderMode(path) == HeaderMode::kWal) {
    if (Exists(path + "-wal") && Exists(path + "-shm")) {
      // A writer has it open, or let it go while a reader had it open: read
      // through the files that are there, as SQLite shares them.
    } else if (options.check_area_lock && WriterHoldsArea(path)) {
      return Refuse(SQLITE_BUSY, "kestonb holds the area", error);
    } else if (WalHoldsData(path)) {
      return Refuse(SQLITE_READONLY, "its -wal file holds data", error);
    } else {
      flags |= SQLITE_OPEN_URI;
      name = ImmutableUri(path);
    }
  } else if (JournalHoldsData(path) && (!options.check_area_lock || !WriterHoldsArea(path))) {
    return Refuse(SQLITE_READONLY, "its journal holds a write that was cut off", error);
  }
  if (db->Open(name, flags, options.vfs, error) &&
      db->SetBusyTimeout(options.busy_timeout_ms, error)) {
    return true;
  }
  db->Close();
  return false;
}

std::string NeedsResumeLine(const std::string& name) {
  // The short name from the file name, without the folder a path gives.
  const std::size_t slash = name.rfind('/');
  std::string short_name = slash == std::string::npos ? name : name.substr(slash + 1);
  if (short_name.size() >= 3 && short_name[short_name.size() - 3] == '.') {
    short_name.resize(short_name.size() - 3);
  }
  return name + ": THE RECORD NEEDS kestonb --resume " + short_name + " IN A WRITABLE FOLDER";
}

bool RecoverCutOffWrite(const std::string& path, SqlError* error) {
  if (!JournalHoldsData(path) && !WalHoldsData(path)) return true;
  Database db;
  // SQLite rolls a hot journal back, or recovers the WAL, when a connection
  // that may write first reads.
  if (!db.Open(path, SQLITE_OPEN_READWRITE, nullptr, error) ||
      !db.SetBusyTimeout(kBusyTimeoutMs, error) ||
      !db.Exec("SELECT count(*) FROM sqlite_master", error)) {
    db.Close();
    return false;
  }
  ReleaseRecord(&db);
  return true;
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
