#pragma once
// The tables of the assessment record "<short>.db", one schema text per
// format version (kept in PRAGMA user_version; PRAGMA application_id tells
// the file from other SQLite files). docs/record.md describes every column
// for readers. Writers make the latest format only; readers read each.

#include <cstdint>
#include <string_view>
#include <vector>

#include "record/database.h"

namespace record {

/// PRAGMA application_id of a record: "KSTN" in ASCII, as a big-endian number.
inline constexpr std::int32_t kApplicationId = 0x4B53544E;

/// The CREATE TABLE statements of format `version`, in one text; empty for
/// a version this program does not know.
std::string_view SchemaText(int version);

/// The names of the tables of format `version`, in the order they are
/// created; empty for a version this program does not know.
std::vector<std::string_view> TableNames(int version);

/// Drops the record's tables of any format that exist and creates those of
/// the latest format empty, with PRAGMA user_version and application_id set.
/// Runs inside the caller's transaction, with foreign keys off (a rebuild
/// drops parents before their rows' children are written). false with `error`.
bool RecreateSchema(Database& db, SqlError* error);

}  // namespace record
