#include "record/schema_check.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace record {
namespace {

struct SchemaObject {
  std::string type;  // "table", "index", "view" or "trigger"
  std::string name;
  std::string sql;  // blanks folded; empty for an index SQLite made itself
};

SqlError Damaged(std::string message) { return SqlError{SQLITE_CORRUPT, 0, std::move(message)}; }

// Runs of blanks, tabs and line ends become one blank, none at either end:
// the same statement laid out otherwise is the same statement.
std::string FoldBlanks(std::string_view sql) {
  std::string out;
  bool blank = false;
  for (char c : sql) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

bool ReadObjects(sqlite3* db, std::vector<SchemaObject>* objects, SqlError* e) {
  Statement stmt;
  if (!stmt.Prepare(db, "SELECT type, name, sql FROM main.sqlite_schema ORDER BY rowid", e)) {
    return false;
  }
  return stmt.EachRow(e, [&] {
    if (stmt.ColumnType(0) != SQLITE_TEXT || stmt.ColumnType(1) != SQLITE_TEXT ||
        (stmt.ColumnType(2) != SQLITE_TEXT && stmt.ColumnType(2) != SQLITE_NULL)) {
      *e = Damaged("sqlite_schema holds a row that is not an object");
      return false;
    }
    objects->push_back({stmt.ColumnText(0), stmt.ColumnText(1), FoldBlanks(stmt.ColumnText(2))});
    return true;
  });
}

// A name the record gives, fit for a message line: printable ASCII kept,
// every other byte as \xHH, at most 64 bytes of it.
std::string Shown(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < name.size() && i < 64; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  if (name.size() > 64) out += "...";
  return out;
}

bool ReadColumns(sqlite3* db, const std::string& table, std::vector<std::string>* columns,
                 SqlError* e) {
  Statement stmt;
  if (!stmt.Prepare(db, "SELECT name FROM pragma_table_xinfo(?1, 'main')", e)) return false;
  stmt.BindText(1, table);
  return stmt.EachRow(e, [&] {
    columns->push_back(stmt.ColumnText(0));
    return true;
  });
}

// Names the first column one table has and the other lacks; else that the
// statements differ.
SqlError TableDifference(sqlite3* db, sqlite3* expected_db, const std::string& table) {
  SqlError e;
  std::vector<std::string> have, want;
  if (!ReadColumns(db, table, &have, &e) || !ReadColumns(expected_db, table, &want, &e)) return e;
  for (const std::string& column : want) {
    if (std::find(have.begin(), have.end(), column) == have.end()) {
      return Damaged("no such column: " + column);
    }
  }
  for (const std::string& column : have) {
    if (std::find(want.begin(), want.end(), column) == want.end()) {
      return Damaged("unexpected column: " + table + "." + Shown(column));
    }
  }
  return Damaged("table " + table + " is not as its format version defines it");
}

// Statistics that ANALYZE keeps: figures for the query planner, no code.
bool IsStatistics(const SchemaObject& object) {
  return object.type == "table" && (object.name == "sqlite_stat1" || object.name == "sqlite_stat4");
}

bool BuildExpected(std::string_view schema_text, Database* expected, SqlError* e) {
  return expected->Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr, e) &&
         expected->Exec(std::string(schema_text).c_str(), e);
}

// The objects a schema text makes, built in memory once per text and process:
// a combine of thousands of records would otherwise spend most of its time
// making the same schema again for each.
bool ExpectedObjects(std::string_view schema_text, std::vector<SchemaObject>* want, SqlError* e) {
  static std::mutex mutex;
  static std::map<std::string, std::vector<SchemaObject>, std::less<>> built;
  {
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = built.find(schema_text);
    if (it != built.end()) {
      *want = it->second;
      return true;
    }
  }
  Database expected;
  if (!BuildExpected(schema_text, &expected, e) || !ReadObjects(expected.get(), want, e)) {
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex);
  built.emplace(std::string(schema_text), *want);
  return true;
}

}  // namespace

bool CheckSchema(sqlite3* db, std::string_view schema_text, SqlError* e) {
  std::vector<SchemaObject> want, have;
  if (!ExpectedObjects(schema_text, &want, e) || !ReadObjects(db, &have, e)) return false;
  auto find = [](const std::vector<SchemaObject>& objects, const SchemaObject& object) {
    return std::find_if(objects.begin(), objects.end(), [&](const SchemaObject& o) {
      return o.type == object.type && o.name == object.name;
    });
  };
  for (const SchemaObject& object : want) {
    const auto it = find(have, object);
    if (it == have.end()) {
      *e = Damaged("no such " + object.type + ": " + object.name);
      return false;
    }
    if (it->sql == object.sql) continue;
    Database expected;
    if (object.type != "table") {
      *e = Damaged(object.type + " " + object.name + " is not as its format version defines it");
    } else if (BuildExpected(schema_text, &expected, e)) {
      *e = TableDifference(db, expected.get(), object.name);
    }
    return false;
  }
  for (const SchemaObject& object : have) {
    if (find(want, object) == want.end() && !IsStatistics(object)) {
      *e = Damaged("unexpected " + Shown(object.type) + ": " + Shown(object.name));
      return false;
    }
  }
  return true;
}

}  // namespace record
