#pragma once
// Thin owners of SQLite's connection and statement handles. Every call that
// can fail reports an SqlError: SQLite's primary result code, the errno of
// the system call that failed (0 when none did) and SQLite's message on one
// line. Statements are bound by index (1 is the first parameter).
//
// SQLite's own header stays in record/'s sources: its handles are declared
// here, and the codes are SQLite's result codes (SQLITE_OK is 0).

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace record {

struct SqlError {
  int code = 0;          ///< primary result code (extended codes masked); 0: SQLITE_OK
  int system_errno = 0;  ///< from sqlite3_system_errno
  std::string message;   ///< one line
};

/// Fills `error` from the connection's last failure with result code `rc`.
void SetError(sqlite3* db, int rc, SqlError* error);

class Database {
 public:
  Database() = default;
  ~Database() { Close(); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  /// Opens `path` with sqlite3_open_v2 `flags` (and `vfs`, null for the
  /// default), without SQLite's internal mutexes (one thread uses a
  /// connection). Extended result codes and foreign keys are switched on.
  /// false with `error`.
  bool Open(const std::string& path, int flags, const char* vfs, SqlError* error);
  /// Takes over an open handle (e.g. one that a test or the fuzzer made).
  void Adopt(sqlite3* db);
  /// How long a statement waits for a lock another connection holds.
  bool SetBusyTimeout(int ms, SqlError* error);
  /// Runs one or more statements that return no rows of interest.
  bool Exec(const char* sql, SqlError* error);
  void Close();
  sqlite3* get() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

/// The first reference of the file that points at a row that is not there,
/// as "a row of T refers to a row of P that is not there" in `found`; empty
/// when every reference holds. false with `error` when it cannot be asked.
bool FindDanglingReference(sqlite3* db, std::string* found, SqlError* error);

class Statement {
 public:
  enum class Step { kRow, kDone, kError };

  Statement() = default;
  ~Statement() { Finalize(); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  /// Compiles one statement. false with `error`.
  bool Prepare(sqlite3* db, std::string_view sql, SqlError* error);
  bool prepared() const { return stmt_ != nullptr; }

  // A failed bind is kept and reported by the next Run or Next.
  void BindInt(int index, std::int64_t value);
  void BindDouble(int index, double value);
  void BindText(int index, std::string_view value);
  /// The bytes are not copied: `value` must outlive the statement's next
  /// Run or Next.
  void BindBlob(int index, std::string_view value);
  void BindNull(int index);

  /// Steps a statement that returns no rows, then resets it and clears its
  /// bindings for the next use. false with `error`.
  bool Run(SqlError* error);
  /// Steps a query: kRow while rows come, then kDone; kError with `error`.
  /// Reset() before running it again.
  Step Next(SqlError* error);
  void Reset();
  /// Steps a query to its end, calling `row()` for each result row; false
  /// on a failure of SQLite (with `error`) or when `row` returns false.
  template <typename F>
  bool EachRow(SqlError* error, F row) {
    for (;;) {
      switch (Next(error)) {
        case Step::kError:
          return false;
        case Step::kDone:
          return true;
        case Step::kRow:
          if (!row()) return false;
          break;
      }
    }
  }

  /// SQLite's fundamental type of the column (SQLITE_INTEGER, ...).
  int ColumnType(int column) const;
  std::int64_t ColumnInt(int column) const;
  double ColumnDouble(int column) const;
  /// The column's text ("" for NULL).
  std::string ColumnText(int column) const;
  /// The column's bytes as a BLOB (empty for NULL), valid until the next
  /// step or reset.
  std::string_view ColumnBlob(int column) const;
  const char* ColumnName(int column) const;

 private:
  void KeepBindFailure(int rc);
  void Finalize();

  sqlite3_stmt* stmt_ = nullptr;
  int bind_rc_ = 0;  // SQLITE_OK
};

/// A transaction begun by Begin(): a read (BEGIN, which reads one committed
/// state whole) or a write (BEGIN IMMEDIATE, which takes the write lock at
/// once); rolled back on destruction unless committed, so an early return
/// leaves nothing written.
class Transaction {
 public:
  enum class Kind { kRead, kWrite };

  explicit Transaction(Database& db) : Transaction(db.get(), Kind::kWrite) {}
  Transaction(sqlite3* db, Kind kind) : db_(db), kind_(kind) {}
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool Begin(SqlError* error);
  bool Commit(SqlError* error);

 private:
  sqlite3* db_;
  Kind kind_;
  bool open_ = false;
};

}  // namespace record
