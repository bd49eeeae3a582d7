#pragma once
// Reading the record's rows with the checks the format gives each column:
// a column of the wrong type or out of range makes the record damaged
// (SQLITE_CORRUPT), with the table and column named ("run.p0 is not a
// 4-byte real"). For the loaders of record/ only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "record/area_record.h"
#include "record/database.h"

namespace record {

/// A record whose contents are not what the format says reads as damaged
/// (SQLITE_CORRUPT).
SqlError Damaged(std::string message);

/// 64 lower-case hex digits.
inline bool IsDigest(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Reads the columns of the current row of a query, each checked for the type
// and range the format gives it.
class CheckedRow {
 public:
  CheckedRow(const Statement& stmt, std::string_view table, SqlError* e)
      : stmt_(stmt), table_(table), e_(e) {}

  bool Int(int col, std::int64_t lo, std::int64_t hi, std::int64_t* out) const;
  template <typename T>
  bool Int(int col, std::int64_t lo, std::int64_t hi, T* out) const {
    std::int64_t v = 0;
    if (!Int(col, lo, hi, &v)) return false;
    *out = static_cast<T>(v);
    return true;
  }
  bool IsNull(int col) const;
  // Reals hold 4-byte values: anything a float does not hold exactly was not
  // written by kestonb.
  bool Real(int col, float* out) const;
  // An 8-byte real that is finite.
  bool Double(int col, double* out) const;
  bool OptionalReal(int col, std::optional<float>* out) const;
  bool Text(int col, std::string* out) const;
  bool Blob(int col, std::string* out) const;
  // A typed text's exact bytes at `bytes_col`, its UTF-8 reading at `text_col`.
  bool TypedText(int text_col, int bytes_col, std::string* out) const;
  // NULL reads as the empty text.
  bool OptionalText(int col, std::string* out) const;
  SqlError* error() const { return e_; }
  const Statement& statement() const { return stmt_; }
  bool Bad(int col, const std::string& what) const;

 private:
  const Statement& stmt_;
  std::string_view table_;
  SqlError* e_;
};

// Runs `sql` and calls `row` for each result row; false on the first failure.
template <typename F>
inline bool ForEachRow(sqlite3* db, std::string_view table, std::string_view sql, SqlError* e,
                       F row) {
  Statement stmt;
  if (!stmt.Prepare(db, sql, e)) return false;
  return stmt.EachRow(e, [&] { return row(CheckedRow(stmt, table, e)); });
}

/// One commodity's array row: the commodity at `col`, then the element type
/// and size, n (the area's `iterations`), the figures and the BLOB, each
/// checked against the others.
bool ReadAmountArray(const CheckedRow& row, int col, int iterations, CommodityAmounts* column);

}  // namespace record
