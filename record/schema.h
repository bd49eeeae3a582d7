#pragma once
// The tables of the assessment record "<short>.db", format version 1 (kept in
// PRAGMA user_version). docs/record.md describes every column for readers.

#include <array>
#include <string_view>

#include "record/database.h"

namespace record {

/// The CREATE TABLE statements of the record, in one text.
std::string_view SchemaText();

/// The names of the record's tables, in the order they are created.
const std::array<std::string_view, 9>& TableNames();

/// Drops the record's tables that exist and creates them all again empty,
/// with PRAGMA user_version set to the format version. Runs inside the
/// caller's transaction. false with `error`.
bool RecreateSchema(Database& db, SqlError* error);

}  // namespace record
