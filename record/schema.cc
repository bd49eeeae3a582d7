/*
 * Holds the SQL text and table names of record formats 1, 2 and 3, and rebuilds an open database
 * in format 3. SchemaText and TableNames are plain lookups by version number over constants,
 * touching no database. RecreateSchema is the one path that writes: it has DropAll remove what the
 * file holds, then runs the format 3 text and stamps the version and application id into the file.
 * Formats 1 and 2 are kept for lookup and are not created here. The schema texts and the name
 * lists are separate constants, so a table added to one has to be added to the other by hand.
 */
#include "record/schema.h"

#include <array>
#include <string>

#include "record/area_record.h"

namespace record {
namespace {

// Format 1, read by the loader and replaced by the latest format when a
// writer first opens such a record. Amounts were one row per iteration.
constexpr std::string_view kSchema1 = R"sql(
CREATE TABLE area (
  short_name      TEXT NOT NULL,
  requester       TEXT NOT NULL,
  area_name       TEXT NOT NULL,
  request_date    TEXT NOT NULL,
  iterations      INTEGER NOT NULL,
  created_at      TEXT NOT NULL,
  program_version TEXT NOT NULL
) STRICT;
CREATE TABLE commodity (
  code INTEGER PRIMARY KEY,
  name TEXT NOT NULL
) STRICT;
CREATE TABLE run (
  run_id            INTEGER PRIMARY KEY,
  model             INTEGER NOT NULL,
  model_title       TEXT NOT NULL,
  definition_sha256 TEXT NOT NULL,
  parameter_file    TEXT NOT NULL,
  parameter_sha256  TEXT NOT NULL,
  tntable_sha256    TEXT NOT NULL,
  quantiles         TEXT NOT NULL,
  p0                REAL,
  seed_state        INTEGER NOT NULL,
  end_state         INTEGER NOT NULL,
  draws             INTEGER NOT NULL,
  total_deposits    REAL NOT NULL,
  started_at        TEXT NOT NULL,
  finished_at       TEXT NOT NULL,
  printout          TEXT NOT NULL,
  added_at          TEXT
) STRICT;
CREATE TABLE run_count (
  run_id      INTEGER NOT NULL,
  deposits    INTEGER NOT NULL,
  probability REAL NOT NULL,
  frequency   INTEGER NOT NULL,
  PRIMARY KEY (run_id, deposits)
) STRICT, WITHOUT ROWID;
CREATE TABLE run_amount (
  run_id    INTEGER NOT NULL,
  iteration INTEGER NOT NULL,
  commodity INTEGER NOT NULL,
  amount    REAL NOT NULL,
  PRIMARY KEY (run_id, commodity, iteration)
) STRICT, WITHOUT ROWID;
CREATE TABLE totals_amount (
  iteration INTEGER NOT NULL,
  commodity INTEGER NOT NULL,
  amount    REAL NOT NULL,
  PRIMARY KEY (commodity, iteration)
) STRICT, WITHOUT ROWID;
CREATE TABLE area_count (
  deposits    INTEGER PRIMARY KEY,
  probability REAL NOT NULL,
  frequency   INTEGER NOT NULL
) STRICT;
CREATE TABLE resume_state (
  generator              INTEGER NOT NULL,
  last_model             INTEGER NOT NULL,
  pending_run            INTEGER,
  totals_sha256          TEXT NOT NULL,
  totals_printout_sha256 TEXT,
  model_printout_sha256  TEXT,
  staged_totals_sha256   TEXT,
  stream_base            INTEGER,
  stream                 INTEGER,
  streams                INTEGER
) STRICT;
CREATE TABLE warning (
  warning_id INTEGER PRIMARY KEY,
  message    TEXT NOT NULL
) STRICT;
)sql";

// Format 2. Reals are the exact 4-byte values widened to 8 bytes; empty
// texts of the in-memory record are NULL here (see docs/record.md). Amount
// arrays keep their figures before the BLOB so that reading the figures
// skips the BLOB's overflow pages; their tables keep a rowid so that
// sqlite3_blob_open can read an array.
constexpr std::string_view kSchema2 = R"sql(
CREATE TABLE area (
  short_name      TEXT NOT NULL,
  requester       TEXT NOT NULL,
  area_name       TEXT NOT NULL,
  request_date    TEXT NOT NULL,
  iterations      INTEGER NOT NULL CHECK (iterations BETWEEN 1 AND 4999),
  created_at      TEXT NOT NULL,
  program_version TEXT NOT NULL,
  tract_id        TEXT NOT NULL DEFAULT '',
  requester_bytes BLOB NOT NULL,
  area_name_bytes BLOB NOT NULL
) STRICT;
CREATE TABLE commodity (
  code INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  unit TEXT NOT NULL
) STRICT;
CREATE TABLE input_file (
  sha256 TEXT PRIMARY KEY NOT NULL,
  size   INTEGER NOT NULL,
  bytes  BLOB NOT NULL,
  CHECK (length(bytes) = size)
) STRICT;
CREATE TABLE run (
  run_id            INTEGER PRIMARY KEY,
  model             INTEGER NOT NULL,
  model_title       TEXT NOT NULL,
  definition_sha256 TEXT NOT NULL,
  parameter_file    TEXT NOT NULL,
  parameter_sha256  TEXT NOT NULL,
  tntable_sha256    TEXT NOT NULL,
  quantiles         TEXT NOT NULL CHECK (json_valid(quantiles)),
  p0                REAL,
  seed_state        INTEGER NOT NULL,
  end_state         INTEGER NOT NULL,
  draws             INTEGER NOT NULL,
  total_deposits    REAL NOT NULL,
  started_at        TEXT NOT NULL,
  finished_at       TEXT NOT NULL,
  printout          TEXT NOT NULL,
  added_at          TEXT,
  model_title_bytes BLOB NOT NULL
) STRICT;
CREATE TABLE run_count (
  run_id      INTEGER NOT NULL REFERENCES run (run_id),
  deposits    INTEGER NOT NULL,
  probability REAL NOT NULL,
  frequency   INTEGER NOT NULL,
  PRIMARY KEY (run_id, deposits)
) STRICT, WITHOUT ROWID;
CREATE TABLE run_amount (
  run_id       INTEGER NOT NULL REFERENCES run (run_id),
  commodity    INTEGER NOT NULL REFERENCES commodity (code),
  element_type TEXT NOT NULL,
  element_size INTEGER NOT NULL,
  n            INTEGER NOT NULL,
  amount_sum   REAL NOT NULL,
  zero_count   INTEGER NOT NULL,
  amount_min   REAL NOT NULL,
  amount_max   REAL NOT NULL,
  amounts      BLOB NOT NULL,
  PRIMARY KEY (run_id, commodity),
  CHECK (element_type = 'f4' AND element_size = 4),
  CHECK (length(amounts) = element_size * n)
) STRICT;
CREATE TABLE totals_amount (
  commodity    INTEGER PRIMARY KEY REFERENCES commodity (code),
  element_type TEXT NOT NULL,
  element_size INTEGER NOT NULL,
  n            INTEGER NOT NULL,
  amount_sum   REAL NOT NULL,
  zero_count   INTEGER NOT NULL,
  amount_min   REAL NOT NULL,
  amount_max   REAL NOT NULL,
  amounts      BLOB NOT NULL,
  CHECK (element_type = 'f4' AND element_size = 4),
  CHECK (length(amounts) = element_size * n)
) STRICT;
CREATE TABLE area_count (
  deposits    INTEGER PRIMARY KEY,
  probability REAL NOT NULL,
  frequency   INTEGER NOT NULL
) STRICT;
CREATE TABLE resume_state (
  generator              INTEGER NOT NULL,
  last_model             INTEGER NOT NULL,
  pending_run            INTEGER REFERENCES run (run_id),
  totals_sha256          TEXT NOT NULL,
  totals_printout_sha256 TEXT,
  model_printout_sha256  TEXT,
  staged_totals_sha256   TEXT,
  stream_base            INTEGER,
  stream                 INTEGER,
  streams                INTEGER
) STRICT;
CREATE TABLE warning (
  warning_id INTEGER PRIMARY KEY,
  message    TEXT NOT NULL
) STRICT;
)sql";

// Format 3: format 2 with the area's kind (an area, or a region combined from
// other records), the mark of a plan not yet synced to disk, economic
// screening results and the members of a region.
constexpr std::string_view kSchema3 = R"sql(
CREATE TABLE area (
  short_name      TEXT NOT NULL,
  requester       TEXT NOT NULL,
  area_name       TEXT NOT NULL,
  request_date    TEXT NOT NULL,
  iterations      INTEGER NOT NULL CHECK (iterations BETWEEN 1 AND 4999),
  created_at      TEXT NOT NULL,
  program_version TEXT NOT NULL,
  tract_id        TEXT NOT NULL DEFAULT '',
  requester_bytes BLOB NOT NULL,
  area_name_bytes BLOB NOT NULL,
  kind            TEXT NOT NULL DEFAULT 'area' CHECK (kind IN ('area', 'region'))
) STRICT;
CREATE TABLE commodity (
  code INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  unit TEXT NOT NULL
) STRICT;
CREATE TABLE input_file (
  sha256 TEXT PRIMARY KEY NOT NULL,
  size   INTEGER NOT NULL,
  bytes  BLOB NOT NULL,
  CHECK (length(bytes) = size)
) STRICT;
CREATE TABLE run (
  run_id            INTEGER PRIMARY KEY,
  model             INTEGER NOT NULL,
  model_title       TEXT NOT NULL,
  definition_sha256 TEXT NOT NULL,
  parameter_file    TEXT NOT NULL,
  parameter_sha256  TEXT NOT NULL,
  tntable_sha256    TEXT NOT NULL,
  quantiles         TEXT NOT NULL CHECK (json_valid(quantiles)),
  p0                REAL,
  seed_state        INTEGER NOT NULL,
  end_state         INTEGER NOT NULL,
  draws             INTEGER NOT NULL,
  total_deposits    REAL NOT NULL,
  started_at        TEXT NOT NULL,
  finished_at       TEXT NOT NULL,
  printout          TEXT NOT NULL,
  added_at          TEXT,
  model_title_bytes BLOB NOT NULL
) STRICT;
CREATE TABLE run_count (
  run_id      INTEGER NOT NULL REFERENCES run (run_id),
  deposits    INTEGER NOT NULL,
  probability REAL NOT NULL,
  frequency   INTEGER NOT NULL,
  PRIMARY KEY (run_id, deposits)
) STRICT, WITHOUT ROWID;
CREATE TABLE run_amount (
  run_id       INTEGER NOT NULL REFERENCES run (run_id),
  commodity    INTEGER NOT NULL REFERENCES commodity (code),
  element_type TEXT NOT NULL,
  element_size INTEGER NOT NULL,
  n            INTEGER NOT NULL,
  amount_sum   REAL NOT NULL,
  zero_count   INTEGER NOT NULL,
  amount_min   REAL NOT NULL,
  amount_max   REAL NOT NULL,
  amounts      BLOB NOT NULL,
  PRIMARY KEY (run_id, commodity),
  CHECK (element_type = 'f4' AND element_size = 4),
  CHECK (length(amounts) = element_size * n)
) STRICT;
CREATE TABLE totals_amount (
  commodity    INTEGER PRIMARY KEY REFERENCES commodity (code),
  element_type TEXT NOT NULL,
  element_size INTEGER NOT NULL,
  n            INTEGER NOT NULL,
  amount_sum   REAL NOT NULL,
  zero_count   INTEGER NOT NULL,
  amount_min   REAL NOT NULL,
  amount_max   REAL NOT NULL,
  amounts      BLOB NOT NULL,
  CHECK (element_type = 'f4' AND element_size = 4),
  CHECK (length(amounts) = element_size * n)
) STRICT;
CREATE TABLE area_count (
  deposits    INTEGER PRIMARY KEY,
  probability REAL NOT NULL,
  frequency   INTEGER NOT NULL
) STRICT;
CREATE TABLE resume_state (
  generator              INTEGER NOT NULL,
  last_model             INTEGER NOT NULL,
  pending_run            INTEGER REFERENCES run (run_id),
  totals_sha256          TEXT NOT NULL,
  totals_printout_sha256 TEXT,
  model_printout_sha256  TEXT,
  staged_totals_sha256   TEXT,
  stream_base            INTEGER,
  stream                 INTEGER,
  streams                INTEGER,
  unsynced_plan          INTEGER NOT NULL DEFAULT 0 CHECK (unsynced_plan IN (0, 1))
) STRICT;
CREATE TABLE warning (
  warning_id INTEGER PRIMARY KEY,
  message    TEXT NOT NULL
) STRICT;
-- Economic screening results: each scenario once by name, its cost
-- indices, prices and price factors, and per factor and scope (a run, or the
-- totals of the added runs when run_id is NULL) the per-iteration arrays.
CREATE TABLE economic_scenario (
  scenario_id     INTEGER PRIMARY KEY,
  name            TEXT NOT NULL UNIQUE,
  text            TEXT NOT NULL,
  sha256          TEXT NOT NULL,
  program_version TEXT NOT NULL,
  screened_at     TEXT NOT NULL,
  totals_sha256   TEXT,
  currency        TEXT NOT NULL,
  money_year      INTEGER NOT NULL,
  discount_rate   REAL NOT NULL,
  hurdle          REAL NOT NULL,
  unpriced        TEXT NOT NULL CHECK (json_valid(unpriced))
) STRICT;
CREATE TABLE economic_index (
  scenario_id INTEGER NOT NULL REFERENCES economic_scenario (scenario_id),
  cost        TEXT NOT NULL CHECK (cost IN ('capital', 'operating')),
  year        INTEGER NOT NULL,
  value       REAL NOT NULL,
  PRIMARY KEY (scenario_id, cost, year)
) STRICT, WITHOUT ROWID;
CREATE TABLE economic_price (
  scenario_id INTEGER NOT NULL REFERENCES economic_scenario (scenario_id),
  entry       INTEGER NOT NULL,
  commodity   INTEGER NOT NULL REFERENCES commodity (code),
  models      TEXT NOT NULL CHECK (json_valid(models)),
  price       REAL NOT NULL,
  unit        TEXT NOT NULL,
  recovery    REAL NOT NULL,
  payable     REAL NOT NULL,
  charge      REAL NOT NULL,
  basis       TEXT NOT NULL,
  PRIMARY KEY (scenario_id, entry)
) STRICT, WITHOUT ROWID;
CREATE TABLE economic_factor (
  scenario_id  INTEGER NOT NULL REFERENCES economic_scenario (scenario_id),
  factor_index INTEGER NOT NULL,
  price_factor REAL NOT NULL,
  PRIMARY KEY (scenario_id, factor_index)
) STRICT, WITHOUT ROWID;
CREATE TABLE economic_scope (
  scope_id          INTEGER PRIMARY KEY,
  scenario_id       INTEGER NOT NULL,
  factor_index      INTEGER NOT NULL,
  run_id            INTEGER REFERENCES run (run_id),
  n                 INTEGER NOT NULL,
  count_type        TEXT NOT NULL,
  count_size        INTEGER NOT NULL,
  deposit_sum       INTEGER NOT NULL,
  economic_sum      INTEGER NOT NULL,
  extrapolated_sum  INTEGER NOT NULL,
  no_ore_sum        INTEGER NOT NULL,
  npv_type          TEXT NOT NULL,
  npv_size          INTEGER NOT NULL,
  npv_total         REAL NOT NULL,
  deposits          BLOB NOT NULL,
  economic_deposits BLOB NOT NULL,
  extrapolated      BLOB NOT NULL,
  no_ore            BLOB NOT NULL,
  npv_sum           BLOB NOT NULL,
  UNIQUE (scenario_id, factor_index, run_id),
  FOREIGN KEY (scenario_id, factor_index) REFERENCES economic_factor (scenario_id, factor_index),
  CHECK (count_type = 'i4' AND count_size = 4 AND npv_type = 'f8' AND npv_size = 8),
  CHECK (length(deposits) = count_size * n AND length(economic_deposits) = count_size * n AND
         length(extrapolated) = count_size * n AND length(no_ore) = count_size * n AND
         length(npv_sum) = npv_size * n)
) STRICT;
CREATE TABLE economic_amount (
  scope_id     INTEGER NOT NULL REFERENCES economic_scope (scope_id),
  commodity    INTEGER NOT NULL REFERENCES commodity (code),
  element_type TEXT NOT NULL,
  element_size INTEGER NOT NULL,
  n            INTEGER NOT NULL,
  amount_sum   REAL NOT NULL,
  zero_count   INTEGER NOT NULL,
  amount_min   REAL NOT NULL,
  amount_max   REAL NOT NULL,
  amounts      BLOB NOT NULL,
  PRIMARY KEY (scope_id, commodity),
  CHECK (element_type = 'f4' AND element_size = 4),
  CHECK (length(amounts) = element_size * n)
) STRICT;
-- Region records.
)sql";

// The names stand in the order of the CREATE TABLE statements in kSchema1. The array's size is
// written out, and the compiler checks it in one direction: a tenth name would not compile, but a
// removed name would leave an empty string_view at the end of the list.
constexpr std::array<std::string_view, 9> kTables1 = {"area",       "commodity",    "run",
                                                      "run_count",  "run_amount",   "totals_amount",
                                                      "area_count", "resume_state", "warning"};
// Format 1's list plus input_file, placed as in kSchema2. A table comes after the tables it refers
// to: run and commodity stand before run_amount, and run before resume_state. A caller that fills
// tables in this order meets no reference to a row still to be written.
constexpr std::array<std::string_view, 10> kTables2 = {
    "area",       "commodity",     "input_file", "run",          "run_count",
    "run_amount", "totals_amount", "area_count", "resume_state", "warning"};
// Ten names shared with format 2 and six economic ones, 16 in all. The order again puts referenced
// tables first: economic_scenario, then economic_factor, then economic_scope, which refers to a
// factor, then economic_amount, which refers to a scope. Keep that order when adding a table, and
// raise the array's size with it.
constexpr std::array<std::string_view, 16> kTables3 = {
    "area", "commodity", "input_file", "run", "run_count", "run_amount", "totals_amount",
    "area_count", "resume_state", "warning",
    // Economic screening results.
    "economic_scenario", "economic_index", "economic_price", "economic_factor", "economic_scope",
    "economic_amount"};

}  // namespace

// The view returned points at a string constant, so it stays valid for the whole program and needs
// no copy.
std::string_view SchemaText(int version) {
  switch (version) {
    case 1:
      return kSchema1;
    case 2:
      return kSchema2;
    // The newest format is matched by the constant, not by a literal 3. If kFormatVersion is
    // raised, this case would hand out kSchema3 under the new number, and 3 itself would fall to
    // the default. A new format therefore needs its own text and a case here, with a literal 3
    // left behind for kSchema3; TableNames and RecreateSchema need the same care.
    case kFormatVersion:
      return kSchema3;
    default:
      // An unknown version, such as 0 (the user_version of a new SQLite file) or one above the
      // latest, gives an empty view rather than an error. Its data() is null, so test for empty()
      // before handing it to anything that expects a C string.
      return {};
  }
}

// Each call builds a new vector that the caller owns, but its elements still point at the string
// constants above and outlive it.
std::vector<std::string_view> TableNames(int version) {
  switch (version) {
    case 1:
      // The two iterators select the vector's range constructor, so this copies nine names. They
      // are not taken as a list of two elements, because an iterator does not convert to a
      // string_view.
      return {kTables1.begin(), kTables1.end()};
    case 2:
      return {kTables2.begin(), kTables2.end()};
    case kFormatVersion:
      return {kTables3.begin(), kTables3.end()};
    default:
      // As in SchemaText, an unknown version is not an error: the list is empty, and a loop over
      // it does nothing. A caller that must tell the two apart has to check the size.
      return {};
  }
}

namespace {

// Every trigger, view and table the file holds besides SQLite's own, of any
// format (a newer one included): the rebuilt record holds its schema alone.
bool DropAll(Database& db, SqlError* error) {
  // Works in two passes: the query below collects one DROP statement per object into this string,
  // and the whole script runs after the query has ended. SQLite refuses DROP TABLE while a SELECT
  // on the same connection is unfinished, so dropping inside the loop would fail.
  std::string sql;
  {
    // The inner block ends the statement's life before the drops run, so no reader of
    // sqlite_schema is left on this connection.
    Statement stmt;
    // In LIKE a bare underscore matches any character, so without the escape a user's table named
    // sqliteX would be passed over as if it were SQLite's own. Indexes are not asked for because
    // they go with their table. Triggers also go with their table or view, so they are sorted
    // first, while each can still be dropped by name. Tables have no order among themselves: with
    // foreign key enforcement on, dropping a parent whose rows are still referenced would fail.
    if (!stmt.Prepare(db.get(),
                      "SELECT type, name FROM sqlite_schema WHERE type IN ('trigger', 'view', "
                      "'table') AND name NOT LIKE 'sqlite!_%' ESCAPE '!' "
                      "ORDER BY CASE type WHEN 'trigger' THEN 0 WHEN 'view' THEN 1 ELSE 2 END",
                      error)) {
      return false;
    }
    for (;;) {
      const Statement::Step step = stmt.Next(error);
      // Leaving here discards the half-built script, so a failed read of the schema drops nothing.
      if (step == Statement::Step::kError) return false;
      if (step == Statement::Step::kDone) break;
      std::string name = stmt.ColumnText(1);
      std::string quoted = "\"";
      // Inside a quoted SQL identifier a double quote is written twice. The name later "table"
      // becomes "later ""table""" here; without the doubling the identifier would end early and
      // the rest would be read as SQL. The quotes also let names with spaces or SQL keywords
      // through.
      for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      quoted += '"';
      // The type column can be used as the keyword because the query admits just trigger, view and
      // table, and SQL keywords ignore case: a view v gives DROP view IF EXISTS "v". IF EXISTS
      // covers an object that an earlier drop in the same script has already taken with it, as a
      // virtual table takes its shadow tables.
      sql += "DROP " + stmt.ColumnText(0) + " IF EXISTS " + quoted + ";\n";
    }
  }
  // A new database has nothing to drop, and that counts as success without running any SQL.
  return sql.empty() || db.Exec(sql.c_str(), error);
}

}  // namespace

// Begins no transaction of its own. The drops and the creation are separate steps, so a caller
// that wants the old contents back after a failure must run this inside a transaction and roll it
// back. All rows are lost on success, so whatever is to be kept must have been read beforehand.
bool RecreateSchema(Database& db, SqlError* error) {
  // This has to come first: the schema's CREATE TABLE statements have no IF NOT EXISTS and would
  // fail on a record that already has its tables, even one of the same format.
  if (!DropAll(db, error)) return false;
  std::string sql(kSchema3);
  sql += "PRAGMA user_version = " + std::to_string(kFormatVersion) + ";\n";
  sql += "PRAGMA application_id = " + std::to_string(kApplicationId) + ";\n";
  // The version is set after the tables in the script, so an error in a CREATE statement stops
  // before the file is marked as format 3.
  return db.Exec(sql.c_str(), error);
}

}  // namespace record
