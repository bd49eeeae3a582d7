/*
 * Turns the cells of a query's current row into typed values and refuses a cell whose stored type,
 * range or value does not fit. A refusal goes through Bad, which writes an SQLITE_CORRUPT error
 * naming the table and column and returns false, so callers chain reads with || and stop at the
 * first failure. ReadAmountArray builds on these checks for a packed array of amounts, comparing
 * the stored figures with ones computed from the decoded values.
 */
#include "record/checked_row.h"

#include <sqlite3.h>

#include <cfloat>
#include <cmath>

#include "common/tables.h"
#include "common/valid_utf8.h"
#include "record/amount_array.h"

namespace record {

SqlError Damaged(std::string message) { return SqlError{SQLITE_CORRUPT, 0, std::move(message)}; }

bool CheckedRow::Int(int col, std::int64_t lo, std::int64_t hi, std::int64_t* out) const {
  // The type is asked before the value is fetched, because SQLite converts on reading: the text
  // '12' would otherwise come back as the number 12.
  if (stmt_.ColumnType(col) != SQLITE_INTEGER) return Bad(col, "is not a whole number");
  const std::int64_t v = stmt_.ColumnInt(col);
  if (v < lo || v > hi) return Bad(col, std::to_string(v) + " is out of range");
  *out = v;
  return true;
}

bool CheckedRow::IsNull(int col) const { return stmt_.ColumnType(col) == SQLITE_NULL; }

bool CheckedRow::Real(int col, float* out) const {
  const int type = stmt_.ColumnType(col);
  if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return Bad(col, "is not a number");
  const double v = stmt_.ColumnDouble(col);
  // The range test must precede the cast, since narrowing an out-of-range double to float is
  // undefined. The round trip then refuses what a float cannot hold: 0.5 passes, while 0.1 and the
  // integer 16777217 do not.
  if (!std::isfinite(v) || std::fabs(v) > FLT_MAX ||
      static_cast<double>(static_cast<float>(v)) != v) {
    return Bad(col, "is not a 4-byte real");
  }
  *out = static_cast<float>(v);
  return true;
}

bool CheckedRow::Double(int col, double* out) const {
  const int type = stmt_.ColumnType(col);
  if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return Bad(col, "is not a number");
  const double v = stmt_.ColumnDouble(col);
  if (!std::isfinite(v)) return Bad(col, "is not finite");
  *out = v;
  return true;
}

bool CheckedRow::OptionalReal(int col, std::optional<float>* out) const {
  if (IsNull(col)) {
    out->reset();
    return true;
  }
  float v = 0.0f;
  if (!Real(col, &v)) return false;
  *out = v;
  return true;
}

bool CheckedRow::Text(int col, std::string* out) const {
  if (stmt_.ColumnType(col) != SQLITE_TEXT) return Bad(col, "is not a text");
  *out = stmt_.ColumnText(col);
  return true;
}

bool CheckedRow::Blob(int col, std::string* out) const {
  if (stmt_.ColumnType(col) != SQLITE_BLOB) return Bad(col, "is not a BLOB");
  *out = std::string(stmt_.ColumnBlob(col));
  return true;
}

bool CheckedRow::TypedText(int text_col, int bytes_col, std::string* out) const {
  std::string text;
  // The caller gets the bytes; the text serves only for the comparison. Blob fills `out` first, so
  // `out` has already changed when the two columns disagree.
  if (!Text(text_col, &text) || !Blob(bytes_col, out)) return false;
  if (text != common::ValidUtf8(*out)) return Bad(text_col, "is not the reading of its bytes");
  return true;
}

bool CheckedRow::OptionalText(int col, std::string* out) const {
  if (IsNull(col)) {
    out->clear();
    return true;
  }
  return Text(col, out);
}

bool CheckedRow::Bad(int col, const std::string& what) const {
  const char* column = stmt_.ColumnName(col);
  *e_ = Damaged(std::string(table_) + "." + (column != nullptr ? column : "?") + " " + what);
  return false;
}

// One commodity's array row: the commodity at `col`, then the element type
// and size, n, the figures and the BLOB.
bool ReadAmountArray(const CheckedRow& row, int col, int iterations, CommodityAmounts* column) {
  std::string type, why;
  std::int64_t size = 0, n = 0, zeros = 0;
  float min = 0.0f, max = 0.0f;
  // The caller's SELECT must list these nine columns in this order: with `col` 1, the element type
  // is column 2 and the BLOB column 9.
  const int type_col = col + 1, size_col = col + 2, n_col = col + 3, sum_col = col + 4,
            zeros_col = col + 5, min_col = col + 6, max_col = col + 7, bytes_col = col + 8;
  if (!row.Int(col, 1, common::kCommodities, &column->code) || !row.Text(type_col, &type) ||
      !row.Int(size_col, 0, INT32_MAX, &size) || !row.Int(n_col, 0, INT32_MAX, &n) ||
      !row.Int(zeros_col, 0, INT32_MAX, &zeros) || !row.Real(min_col, &min) ||
      !row.Real(max_col, &max)) {
    return false;
  }
  if (type != kAmountElement || size != kAmountElementSize) {
    return row.Bad(type_col, "is not 4-byte reals");
  }
  if (n != iterations) return row.Bad(n_col, "is not the area's iteration count");
  const Statement& stmt = row.statement();
  if (stmt.ColumnType(bytes_col) != SQLITE_BLOB) return row.Bad(bytes_col, "is not a BLOB");
  if (!DecodeAmounts(stmt.ColumnBlob(bytes_col), n, &column->amounts, &why)) {
    return row.Bad(bytes_col, why);
  }
  const ArrayFigures f = FiguresOf(column->amounts);
  // The sum must be stored as a REAL and match exactly, with no tolerance: an INTEGER 12 is
  // refused even when the amounts add up to 12.
  if (stmt.ColumnType(sum_col) != SQLITE_FLOAT || stmt.ColumnDouble(sum_col) != f.sum) {
    return row.Bad(sum_col, "is not the sum of the amounts");
  }
  if (zeros != f.zeros) return row.Bad(zeros_col, "is not the count of zero amounts");
  if (min != f.min) return row.Bad(min_col, "is not the least amount");
  if (max != f.max) return row.Bad(max_col, "is not the greatest amount");
  return true;
}

}  // namespace record
