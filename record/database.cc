#include "record/database.h"

#include <sqlite3.h>

#include <utility>

namespace record {

void SetError(sqlite3* db, int rc, SqlError* error) {
  if (error == nullptr) return;
  error->code = rc & 0xff;
  error->system_errno = db != nullptr ? sqlite3_system_errno(db) : 0;
  // The connection's message belongs to its last failure; without a
  // connection, or when it has moved on, the code's own text is all there is.
  const char* text = db != nullptr && (sqlite3_errcode(db) & 0xff) == (rc & 0xff)
                         ? sqlite3_errmsg(db)
                         : sqlite3_errstr(rc);
  std::string line = text != nullptr ? text : "unknown error";
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  error->message = std::move(line);
}

bool Database::Open(const std::string& path, int flags, const char* vfs, SqlError* error) {
  Close();
  sqlite3* db = nullptr;
  // A connection stays on the thread that opened it, so SQLite's own mutexes
  // would only cost time.
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, vfs);
  if (rc != SQLITE_OK) {
    SetError(db, rc, error);
    sqlite3_close_v2(db);
    return false;
  }
  db_ = db;
  const int codes = sqlite3_extended_result_codes(db_, 1);
  if (codes != SQLITE_OK) {
    SetError(db_, codes, error);
    Close();
    return false;
  }
  // SQLite leaves the record's REFERENCES unchecked unless asked, per connection.
  if (!Exec("PRAGMA foreign_keys = ON", error)) {
    Close();
    return false;
  }
  return true;
}

bool Database::SetBusyTimeout(int ms, SqlError* error) {
  const int rc = sqlite3_busy_timeout(db_, ms);
  if (rc == SQLITE_OK) return true;
  SetError(db_, rc, error);
  return false;
}

void Database::Adopt(sqlite3* db) {
  Close();
  db_ = db;
}

bool Database::Exec(const char* sql, SqlError* error) {
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  SetError(db_, rc, error);
  return false;
}

void Database::Close() {
  if (db_ != nullptr) {
    // close_v2 finishes the job once the last statement is finalized, so an
    // owner destroyed in the wrong order cannot leak the connection.
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

bool Statement::Prepare(sqlite3* db, std::string_view sql, SqlError* error) {
  Finalize();
  const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  if (rc != SQLITE_OK || stmt_ == nullptr) {
    SetError(db, rc != SQLITE_OK ? rc : SQLITE_MISUSE, error);
    Finalize();
    return false;
  }
  return true;
}

void Statement::KeepBindFailure(int rc) {
  if (rc != SQLITE_OK && bind_rc_ == SQLITE_OK) bind_rc_ = rc;
}

void Statement::BindInt(int index, std::int64_t value) {
  KeepBindFailure(sqlite3_bind_int64(stmt_, index, value));
}

void Statement::BindDouble(int index, double value) {
  KeepBindFailure(sqlite3_bind_double(stmt_, index, value));
}

void Statement::BindText(int index, std::string_view value) {
  KeepBindFailure(
      sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Statement::BindBlob(int index, std::string_view value) {
  // A null pointer would bind NULL, not the empty BLOB.
  if (value.empty()) {
    KeepBindFailure(sqlite3_bind_zeroblob(stmt_, index, 0));
    return;
  }
  KeepBindFailure(sqlite3_bind_blob64(stmt_, index, value.data(), value.size(), SQLITE_STATIC));
}

void Statement::BindNull(int index) { KeepBindFailure(sqlite3_bind_null(stmt_, index)); }

bool Statement::Run(SqlError* error) {
  if (bind_rc_ != SQLITE_OK) {
    SetError(sqlite3_db_handle(stmt_), bind_rc_, error);
    Reset();
    return false;
  }
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
    Reset();
    return true;
  }
  SetError(sqlite3_db_handle(stmt_), rc, error);
  Reset();
  return false;
}

bool FindDanglingReference(sqlite3* db, std::string* found, SqlError* error) {
  Statement stmt;
  found->clear();
  if (!stmt.Prepare(db, "PRAGMA main.foreign_key_check", error)) return false;
  return stmt.EachRow(error, [&] {
    *found = "a row of " + stmt.ColumnText(0) + " refers to a row of " + stmt.ColumnText(2) +
             " that is not there";
    return false;
  }) || !found->empty();
}

Statement::Step Statement::Next(SqlError* error) {
  if (bind_rc_ != SQLITE_OK) {
    SetError(sqlite3_db_handle(stmt_), bind_rc_, error);
    return Step::kError;
  }
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return Step::kRow;
  if (rc == SQLITE_DONE) return Step::kDone;
  SetError(sqlite3_db_handle(stmt_), rc, error);
  return Step::kError;
}

void Statement::Reset() {
  // The step's result was reported already; reset repeats it, so it is not
  // looked at again.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  bind_rc_ = SQLITE_OK;
}

std::string Statement::ColumnText(int column) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  if (text == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::string_view Statement::ColumnBlob(int column) const {
  const void* data = sqlite3_column_blob(stmt_, column);
  if (data == nullptr) return {};
  return std::string_view(static_cast<const char*>(data),
                          static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

void Statement::Finalize() {
  if (stmt_ != nullptr) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  bind_rc_ = SQLITE_OK;
}

int Statement::ColumnType(int column) const { return sqlite3_column_type(stmt_, column); }

std::int64_t Statement::ColumnInt(int column) const { return sqlite3_column_int64(stmt_, column); }

double Statement::ColumnDouble(int column) const { return sqlite3_column_double(stmt_, column); }

const char* Statement::ColumnName(int column) const { return sqlite3_column_name(stmt_, column); }

namespace {

bool Exec(sqlite3* db, const char* sql, SqlError* error) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  SetError(db, rc, error);
  return false;
}

}  // namespace

Transaction::~Transaction() {
  if (open_) {
    // A failed rollback leaves SQLite to roll back on close or on the next
    // open; nothing of the transaction was committed either way.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

bool Transaction::Begin(SqlError* error) {
  if (!Exec(db_, kind_ == Kind::kRead ? "BEGIN" : "BEGIN IMMEDIATE", error)) return false;
  open_ = true;
  return true;
}

bool Transaction::Commit(SqlError* error) {
  if (!Exec(db_, "COMMIT", error)) {
    // A COMMIT that fails with SQLITE_BUSY leaves the transaction open; any
    // other failure has rolled it back already. The destructor rolls back.
    if (sqlite3_get_autocommit(db_)) open_ = false;
    return false;
  }
  open_ = false;
  return true;
}

}  // namespace record
