#pragma once
// Comparing the schema of a record with the one its format version defines.
//
// The expected schema is made by running the version's schema text in an
// empty in-memory database; the record's sqlite_schema must then hold the
// same objects, object by object: each table and index under its name with
// the same statement (blanks aside), and nothing more. So no trigger fires,
// no view answers in place of a table, no index or CHECK calls a function on
// the record's behalf. sqlite_stat1 and sqlite_stat4, which ANALYZE makes and
// which hold only figures, are let be.
//
// The first difference is named in `e` (code SQLITE_CORRUPT): "no such
// table: run", "no such column: printout", "table area is not as its format
// version defines it", "unexpected trigger: t".

#include <string_view>

#include "record/database.h"

namespace record {

/// Compares the main schema of `db` with the one `schema_text` creates.
/// false with `e` naming the first difference, or SQLite's failure.
bool CheckSchema(sqlite3* db, std::string_view schema_text, SqlError* e);

}  // namespace record
