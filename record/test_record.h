#pragma once
// Test support for the record: a small synthetic area and plain SQL through
// SQLite's C API, which reads and changes the file without the record's own
// code. Test code only.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "record/area_record.h"

namespace record {

/// An area of 3 iterations with two runs. Run 1 (model 21, quantiles
/// [1,3,8], default p0) was added: the totals are its amounts. Run 2
/// (model 7, five quantiles, p0 0.3) was not added and is pending.
inline AreaRecord SampleRecord() {
  AreaRecord r;
  r.area = {"TRACT4", "J. SMITH", "NORTH RIDGE TRACT", "03-03-1994", 3, "1994-03-03T09:15:02+01:00",
            "1.0.0",  ""};
  Run a;
  a.run_id = 1;
  a.model = 21;
  a.model_title = "PORPHYRY CU";
  a.definition_sha256 = std::string(64, 'a');
  a.parameter_file = "PORCU.PAR";
  a.parameter_sha256 = std::string(64, 'b');
  a.tntable_sha256 = std::string(64, 'c');
  a.quantiles = {1, 3, 8};
  a.seed_state = 12345;
  a.end_state = 987654321;
  a.draws = 102;  // 3 iterations and 11 draws for each of the 9 deposits
  a.total_deposits = 9.0f;
  a.started_at = "1994-03-03T09:16:00+01:00";
  a.finished_at = "1994-03-03T09:16:01+01:00";
  a.printout = "TRACT4.21";
  a.added_at = "1994-03-03T09:17:00+01:00";
  for (int d = 0; d <= 8; ++d) {
    a.counts.push_back({d, d == 2 ? 0.25f : 0.09375f, d == 2 ? 2 : (d == 5 ? 1 : 0)});
  }
  a.amounts = {{1, {0.1f, 0.0f, 2.5f}}, {19, {1e6f, 0.0f, 3.25e6f}}};
  Run b;
  b.run_id = 2;
  b.model = 7;
  b.model_title = "MASSIVE SULFIDE";
  b.definition_sha256 = std::string(64, 'd');
  b.parameter_file = "MS.PAR";
  b.parameter_sha256 = std::string(64, 'e');
  b.tntable_sha256 = std::string(64, 'c');
  b.quantiles = {0, 1, 2, 4, 6};
  b.p0 = 0.3f;
  b.seed_state = 987654321 - 1;
  b.end_state = 5;
  b.draws = 47;  // 3 + 11 x 4
  b.total_deposits = 4.0f;
  b.started_at = "1994-03-03T09:18:00+01:00";
  b.finished_at = "1994-03-03T09:18:01+01:00";
  b.printout = "TRACT4.7";
  for (int d = 0; d <= 6; ++d) b.counts.push_back({d, 1.0f / 7, d == 0 ? 2 : (d == 4 ? 1 : 0)});
  b.amounts = {{5, {0.0f, 7.75f, 0.0f}}};
  r.runs = {a, b};
  r.totals = a.amounts;
  r.area_counts = {{0, 0.0f, 0}, {2, 0.5f, 2}, {3, 0.0f, 0}, {5, 0.5f, 1}, {7, 0.0f, 0}};
  r.state.generator = 5;
  r.state.last_model = 7;
  r.state.pending_run = 2;
  r.state.totals_sha256 = std::string(64, '1');
  r.state.totals_printout_sha256 = std::string(64, '2');
  r.state.model_printout_sha256 = std::string(64, '3');
  r.state.stream = StreamSeed{4711, 2, 8};
  r.warnings = {"FIRST WARNING", "SECOND WARNING"};
  // SHA-256 of "ABC" (Python's hashlib).
  r.inputs = {{"b5d4045c3f466fa91fe2cc6abe79232a1a57cdf104f7a26e716e0a1e2789df78", "ABC"}};
  return r;
}

/// The rows of `sql` on the file at `path`, columns joined by '|', NULL as
/// "NULL"; a failure is reported and gives no rows.
inline std::vector<std::string> SqlRows(const std::string& path, const std::string& sql) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
  } else {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        if (c > 0) row += '|';
        const unsigned char* text = sqlite3_column_text(stmt, c);
        row += text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
      }
      rows.push_back(row);
    }
    if (rc != SQLITE_DONE) ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

/// The rows of `sql` on the file at `path`, one text per field, NULL as
/// "NULL", a real with all 17 digits; a failure is reported and gives no rows.
inline std::vector<std::vector<std::string>> SqlTable(const std::string& path,
                                                      const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << path << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
  } else {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        if (sqlite3_column_type(stmt, i) == SQLITE_FLOAT) {
          char text[40];
          std::snprintf(text, sizeof text, "%.17g", sqlite3_column_double(stmt, i));
          row.push_back(text);
          continue;
        }
        const unsigned char* text = sqlite3_column_text(stmt, i);
        row.push_back(text == nullptr ? "NULL" : reinterpret_cast<const char*>(text));
      }
      rows.push_back(row);
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

/// The first column of the rows of `sql` as 8-byte reals, exactly as stored.
inline std::vector<double> SqlReals(const std::string& path, const std::string& sql) {
  std::vector<double> values;
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
  } else {
    while (sqlite3_step(stmt) == SQLITE_ROW) values.push_back(sqlite3_column_double(stmt, 0));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return values;
}

/// Runs `sql` on the file at `path` through its own connection.
inline void ExecSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  char* message = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << (message != nullptr ? message : sqlite3_errmsg(db));
  }
  sqlite3_free(message);
  sqlite3_close(db);
}

}  // namespace record
