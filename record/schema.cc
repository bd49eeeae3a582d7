/*
 * Builds one SQL script that drops the nine tables, creates them again and stamps the format
 * version, then hands it to the database in a single Exec call. The table definitions and the list
 * of names are separate constants, and the drops follow the list, so a table added to one has to
 * be added to the other.
 */
#include "record/schema.h"

#include <string>

#include "record/area_record.h"

namespace record {
namespace {

// Reals are the exact 4-byte values widened to 8 bytes; empty texts of the
// in-memory record are NULL here (see docs/record.md).
constexpr std::string_view kSchema = R"sql(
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

// The drop loop sees only these names. A table created in kSchema but left out here would survive
// the drops, and its plain CREATE TABLE would then fail on a file that already holds it.
constexpr std::array<std::string_view, 9> kTables = {"area",       "commodity",    "run",
                                                     "run_count",  "run_amount",   "totals_amount",
                                                     "area_count", "resume_state", "warning"};

}  // namespace

std::string_view SchemaText() { return kSchema; }

const std::array<std::string_view, 9>& TableNames() { return kTables; }

// The script has no BEGIN or COMMIT, so when a statement fails halfway, the drops before it are
// undone only if the caller rolls back.
bool RecreateSchema(Database& db, SqlError* error) {
  std::string sql;
  for (std::string_view table : kTables) {
    // IF EXISTS lets the same script serve a new file that has no tables yet.
    sql += "DROP TABLE IF EXISTS ";
    sql += table;
    sql += ";\n";
  }
  sql += kSchema;
  sql += "PRAGMA user_version = " + std::to_string(kFormatVersion) + ";\n";
  return db.Exec(sql.c_str(), error);
}

}  // namespace record
