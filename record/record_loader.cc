/*
 * Loads one assessment record from an SQLite file into an AreaRecord, or says in one status and
 * one line of text why it can't. LoadRecord finds and opens the file, ReadRecord turns the outcome
 * into status and message, and Read does the work inside one read transaction. Read goes from
 * version and schema to the area row, whose iteration count bounds the later tables, then to the
 * runs, whose index ties the other tables to them. Row checks catch what one row or its neighbour
 * shows; CheckInvariants then judges the tables against each other. The caller's record is written
 * after all of that has passed.
 */
#include "record/record_loader.h"

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "common/file_open.h"
#include "common/limits.h"
#include "common/tables.h"
#include "common/valid_utf8.h"
#include "record/amount_array.h"
#include "record/checked_row.h"
#include "record/count_list.h"
#include "record/database.h"
#include "record/economic_loader.h"
#include "record/record_invariants.h"
#include "record/schema.h"
#include "record/schema_check.h"
#include "record/sha256.h"

namespace record {
namespace {

using Row = CheckedRow;

constexpr std::int64_t kMaxIterations = common::kMaxIterations;
constexpr std::int64_t kMaxDeposits = common::kMaxCount;
constexpr std::int64_t kMaxState = common::kMaxSeed;
// Bounds model numbers while rows are read. The narrower ranges that record_invariants.h states, 1
// to 99 for a run's model and 0 to 99 for last_model, are left to CheckInvariants.
constexpr std::int64_t kMaxInt16 = 32767;

// Sorts an error by what the user can do about it: wait for the other program, resume a cut-off
// write, or look at the file's access. Codes not named here count as damage, and so do the errors
// the row checks raise through Damaged unless they carry one of the named codes.
LoadStatus Refusal(const std::string& name, const SqlError& e, std::string* err) {
  switch (e.code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      *err = name + ": LOCKED BY ANOTHER PROGRAM";
      return LoadStatus::kLocked;
    case SQLITE_READONLY:  // a read-only open meets a write to finish
      *err = NeedsResumeLine(name);
      return LoadStatus::kNeedsResume;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_PERM:
      *err = name + ": CANNOT BE READ (" + e.message + ")";
      return LoadStatus::kCannotRead;
    default:
      *err = name + ": DAMAGED (" + e.message + ")";
      return LoadStatus::kDamaged;
  }
}

// Shared by two cases that call for the same action but keep different statuses: no file of that
// name (kNotFound) and a database that holds no area yet (kNoRecord).
std::string NoRecordLine(const std::string& name) {
  return name + ": NO ASSESSMENT RECORD - START THE AREA WITH OPTION 1";
}

// SQLite gives user_version 0 for a database nobody has stamped, so 0 alone can't tell an empty
// file from a foreign database. has_tables, true for any schema entry, makes the difference: Read
// calls 0 without entries no record, and 0 with entries an unsupported version.
bool ReadVersion(sqlite3* db, std::int64_t* version, bool* has_tables, SqlError* e) {
  Statement stmt;
  if (!stmt.Prepare(db, "PRAGMA user_version", e) || stmt.Next(e) != Statement::Step::kRow) {
    return false;
  }
  *version = stmt.ColumnInt(0);
  Statement count;
  if (!count.Prepare(db, "SELECT count(*) FROM sqlite_schema", e) ||
      count.Next(e) != Statement::Step::kRow) {
    return false;
  }
  *has_tables = count.ColumnInt(0) > 0;
  return true;
}

// Must come before the other tables, because area->iterations, held to 1 to kMaxIterations here,
// is the limit for their frequencies, iterations and column lengths.
bool ReadArea(sqlite3* db, int version, AreaInfo* area, SqlError* e) {
  int rows = 0;
  // Format 1 has neither tract_id nor the two _bytes columns, so naming them would make the
  // statement fail on such a file. Its tract_id stays as the caller's AreaInfo had it.
  const char* sql = version == 1
                        ? "SELECT short_name, requester, area_name, request_date, iterations, "
                          "created_at, program_version FROM area"
                        : "SELECT short_name, requester, area_name, request_date, iterations, "
                          "created_at, program_version, tract_id, requester_bytes, "
                          "area_name_bytes FROM area";
  if (!ForEachRow(db, "area", sql, e, [&](const Row& row) {
        ++rows;
        const bool texts = version == 1
                               ? row.Text(1, &area->requester) && row.Text(2, &area->area_name)
                               : row.TypedText(1, 8, &area->requester) &&
                                     row.TypedText(2, 9, &area->area_name) &&
                                     row.Text(7, &area->tract_id);
        return texts && row.Text(0, &area->short_name) && row.Text(3, &area->request_date) &&
               row.Int(4, 1, kMaxIterations, &area->iterations) && row.Text(5, &area->created_at) &&
               row.Text(6, &area->program_version);
      })) {
    return false;
  }
  // With several rows each one has overwritten the last in area, and with none area is unset; the
  // count is what keeps either from being used.
  if (rows != 1) {
    *e = Damaged("the area table has " + std::to_string(rows) + " rows, not 1");
    return false;
  }
  return true;
}

// Parses into a local list and hands it over after the checks, so a refused text leaves quantiles
// as it was. Whether the counts rise is not looked at here; CheckInvariants has that rule.
bool ReadQuantiles(const Row& row, int col, std::vector<int>* quantiles) {
  std::string text;
  if (!row.Text(col, &text)) return false;
  std::vector<int> counts;
  if (!ParseCountList(text, &counts)) return row.Bad(col, "is not a list of counts");
  if (counts.size() != 3 && counts.size() != 5 && counts.size() != 9) {
    return row.Bad(col, "does not hold 3, 5 or 9 counts");
  }
  for (int c : counts) {
    if (c > kMaxDeposits) return row.Bad(col, "holds a count above 499");
  }
  *quantiles = std::move(counts);
  return true;
}

// Fills runs in run_id order and index with each run's position in it. Positions are stored, not
// pointers, because the vector may move its elements while it grows. The readers of counts,
// amounts and state look runs up in this index, so it has to be complete before they start.
bool ReadRuns(sqlite3* db, int version, std::vector<Run>* runs,
              std::map<std::int64_t, std::size_t>* index, SqlError* e) {
  const std::string sql =
      std::string(
          "SELECT run_id, model, model_title, definition_sha256, parameter_file, "
          "parameter_sha256, tntable_sha256, quantiles, p0, seed_state, end_state, draws, "
          "total_deposits, started_at, finished_at, printout, added_at") +
      (version == 1 ? "" : ", model_title_bytes") + " FROM run ORDER BY run_id";
  return ForEachRow(db, "run", sql, e, [&](const Row& row) {
    Run run;
    if (!row.Int(0, 1, INT32_MAX, &run.run_id)) return false;
    // ORDER BY run_id puts equal ids next to each other, so comparing with the last run is enough
    // to find a duplicate. Without this the index entry would move to the second run and the first
    // would get no counts or amounts.
    if (!runs->empty() && run.run_id <= runs->back().run_id) {
      return row.Bad(0, std::to_string(run.run_id) + " appears twice");
    }
    std::string added;
    const bool title =
        version == 1 ? row.Text(2, &run.model_title) : row.TypedText(2, 17, &run.model_title);
    const bool ok = title && row.Int(1, 1, kMaxInt16, &run.model) &&
                    row.Text(3, &run.definition_sha256) && row.Text(4, &run.parameter_file) &&
                    row.Text(5, &run.parameter_sha256) && row.Text(6, &run.tntable_sha256) &&
                    ReadQuantiles(row, 7, &run.quantiles) && row.OptionalReal(8, &run.p0) &&
                    row.Int(9, 0, kMaxState, &run.seed_state) &&
                    row.Int(10, 0, kMaxState, &run.end_state) &&
                    row.Int(11, 0, INT64_MAX, &run.draws) && row.Real(12, &run.total_deposits) &&
                    row.Text(13, &run.started_at) && row.Text(14, &run.finished_at) &&
                    row.Text(15, &run.printout) && (row.IsNull(16) || row.Text(16, &added));
    if (!ok) return false;
    // A NULL leaves added_at as a new Run has it. The column's state is asked again because the
    // empty local text could not tell NULL from a stored empty text.
    if (!row.IsNull(16)) run.added_at = added;
    (*index)[run.run_id] = runs->size();
    runs->push_back(std::move(run));
    return true;
  });
}

// Appends each count row to its run. Rows of a run without any count rows are not missed here;
// CheckInvariants compares the number of rows with the quantiles.
bool ReadRunCounts(sqlite3* db, int iterations, std::vector<Run>* runs,
                   const std::map<std::int64_t, std::size_t>& index, SqlError* e) {
  return ForEachRow(
      db, "run_count",
      "SELECT run_id, deposits, probability, frequency FROM run_count ORDER BY run_id, deposits", e,
      [&](const Row& row) {
        std::int64_t run_id = 0;
        CountRow count;
        if (!row.Int(0, 1, INT32_MAX, &run_id)) return false;
        const auto it = index.find(run_id);
        if (it == index.end()) return row.Bad(0, std::to_string(run_id) + " is not a run");
        std::vector<CountRow>& counts = (*runs)[it->second].counts;
        if (!row.Int(1, 0, kMaxDeposits, &count.deposits)) return false;
        // The number of rows gathered so far is the next count expected, so a run's rows must go
        // 0, 1, 2 without a gap. With counts 0, 1, 3 the third row meets a size of 2 and is
        // refused. Afterwards counts[k] is the row for k deposits.
        if (count.deposits != static_cast<int>(counts.size())) {
          return row.Bad(1, "of run " + std::to_string(run_id) + " skips or repeats a count");
        }
        if (!row.Real(2, &count.probability) || !row.Int(3, 0, iterations, &count.frequency)) {
          return false;
        }
        counts.push_back(count);
        return true;
      });
}

// Gathers rows ordered by (scope, commodity, iteration) into whole columns
// of `iterations` amounts each.
class AmountColumns {
 public:
  AmountColumns(int iterations, std::string_view table) : iterations_(iterations), table_(table) {}

  // Adds one row to `columns`; false (with `e`) when the row does not carry
  // on the column in order, or a column before it was left short.
  bool Add(const Row& row, int commodity_col, int iteration_col, int amount_col,
           std::vector<CommodityAmounts>* columns) {
    // The range check on iteration also bounds the column: a row is appended only if its iteration
    // is the size plus one, so no column can grow past iterations_.
    int code = 0, iteration = 0;
    float amount = 0.0f;
    if (!row.Int(commodity_col, 1, common::kCommodities, &code) ||
        !row.Int(iteration_col, 1, iterations_, &iteration) || !row.Real(amount_col, &amount)) {
      return false;
    }
    // A new code closes the column before it, which must be full by then. With 3 iterations,
    // commodity 5 holding rows 1 and 2 and then a row of commodity 19, Complete finds 2 amounts,
    // not 3, and the error names commodity 5.
    if (columns->empty() || columns->back().code != code) {
      if (!columns->empty() && columns->back().code > code) {
        return row.Bad(commodity_col, std::to_string(code) + " is out of order");
      }
      if (!Complete(*columns, row.error())) return false;
      columns->push_back(CommodityAmounts{code, {}});
      columns->back().amounts.reserve(static_cast<std::size_t>(iterations_));
    }
    std::vector<float>& amounts = columns->back().amounts;
    // Iterations count from 1, so the first row must be 1 and after two amounts only 3 is taken.
    // This makes amounts[i] the amount of iteration i + 1.
    if (iteration != static_cast<int>(amounts.size()) + 1) {
      return row.Bad(iteration_col,
                     "of commodity " + std::to_string(code) + " skips or repeats an iteration");
    }
    amounts.push_back(amount);
    return true;
  }

  // The last column of `columns` holds every iteration.
  bool Complete(const std::vector<CommodityAmounts>& columns, SqlError* e) const {
    // No columns at all counts as complete, since a run or the totals may hold no commodity.
    // Earlier columns need no look: Add checked each one before it started the next.
    if (columns.empty() || columns.back().amounts.size() == static_cast<std::size_t>(iterations_)) {
      return true;
    }
    *e = Damaged(std::string(table_) + " lacks iterations of commodity " +
                 std::to_string(columns.back().code));
    return false;
  }

 private:
  int iterations_;
  std::string_view table_;
};

// Reads format 1, which stores one row per amount. Add sees a single run's columns, so the change
// from one run to the next has to be watched here.
bool ReadRunAmounts(sqlite3* db, int iterations, std::vector<Run>* runs,
                    const std::map<std::int64_t, std::size_t>& index, SqlError* e) {
  AmountColumns gather(iterations, "run_amount");
  std::vector<CommodityAmounts>* current = nullptr;
  const bool ok = ForEachRow(db, "run_amount",
                             "SELECT run_id, commodity, iteration, amount FROM run_amount "
                             "ORDER BY run_id, commodity, iteration",
                             e, [&](const Row& row) {
                               std::int64_t run_id = 0;
                               if (!row.Int(0, 1, INT32_MAX, &run_id)) return false;
                               const auto it = index.find(run_id);
                               if (it == index.end())
                                 return row.Bad(0, std::to_string(run_id) + " is not a run");
                               std::vector<CommodityAmounts>* columns =
                                   &(*runs)[it->second].amounts;
                               // The next run starts with empty columns, so Add would not notice
                               // that the run before ended short; its last column is checked here
                               // instead. The pointers can be compared and kept because runs does
                               // not grow while amounts are read.
                               if (columns != current) {
                                 if (current != nullptr && !gather.Complete(*current, e))
                                   return false;
                                 // A run that already has columns was left earlier and has come
                                 // back, so its rows were not together. Going on would append to
                                 // columns that were closed.
                                 if (!columns->empty())
                                   return row.Bad(0, std::to_string(run_id) + " is out of order");
                                 current = columns;
                               }
                               return gather.Add(row, 1, 2, 3, columns);
                             });
  // No row follows the last run to trigger its check, so it is made once the rows end. A null
  // current means the table had no rows.
  return ok && (current == nullptr || gather.Complete(*current, e));
}

// The totals are a single set of columns, so Add checks all of them but the last, which is left to
// Complete after the final row.
bool ReadTotals(sqlite3* db, int iterations, std::vector<CommodityAmounts>* totals, SqlError* e) {
  AmountColumns gather(iterations, "totals_amount");
  return ForEachRow(db, "totals_amount",
                    "SELECT commodity, iteration, amount FROM totals_amount "
                    "ORDER BY commodity, iteration",
                    e, [&](const Row& row) { return gather.Add(row, 0, 1, 2, totals); }) &&
         gather.Complete(*totals, e);
}

constexpr std::string_view kArrayColumns =
    "commodity, element_type, element_size, n, amount_sum, zero_count, amount_min, amount_max, "
    "amounts";

// Reads the later formats, where one row holds a commodity's whole column as an array. The array
// columns start at 1, after run_id, and ReadAmountArray is told the iteration count the array has
// to match.
bool ReadRunArrays(sqlite3* db, int iterations, std::vector<Run>* runs,
                   const std::map<std::int64_t, std::size_t>& index, SqlError* e) {
  return ForEachRow(db, "run_amount",
                    "SELECT run_id, " + std::string(kArrayColumns) +
                        " FROM run_amount ORDER BY run_id, commodity",
                    e, [&](const Row& row) {
                      std::int64_t run_id = 0;
                      if (!row.Int(0, 1, INT32_MAX, &run_id)) return false;
                      const auto it = index.find(run_id);
                      if (it == index.end()) {
                        return row.Bad(0, std::to_string(run_id) + " is not a run");
                      }
                      CommodityAmounts column;
                      if (!ReadAmountArray(row, 1, iterations, &column)) return false;
                      std::vector<CommodityAmounts>& columns = (*runs)[it->second].amounts;
                      // Rows come sorted by run and commodity, so an equal code can only be the
                      // neighbour. The columns of a run thus stand in strictly rising order of
                      // code.
                      if (!columns.empty() && columns.back().code >= column.code) {
                        return row.Bad(1, std::to_string(column.code) + " appears twice");
                      }
                      columns.push_back(std::move(column));
                      return true;
                    });
}

// Here the array columns start at 0, as there is no run_id before them. The order of the codes is
// not compared while reading; CheckInvariants refuses a totals code that is repeated or out of
// order.
bool ReadTotalArrays(sqlite3* db, int iterations, std::vector<CommodityAmounts>* totals,
                     SqlError* e) {
  return ForEachRow(
      db, "totals_amount",
      "SELECT " + std::string(kArrayColumns) + " FROM totals_amount ORDER BY commodity", e,
      [&](const Row& row) {
        CommodityAmounts column;
        if (!ReadAmountArray(row, 0, iterations, &column)) return false;
        totals->push_back(std::move(column));
        return true;
      });
}

// A stored input is believed only when its bytes have the digest it is kept under.
bool ReadInputs(sqlite3* db, std::vector<InputFile>* inputs, SqlError* e) {
  return ForEachRow(db, "input_file", "SELECT sha256, size, bytes FROM input_file ORDER BY sha256",
                    e, [&](const Row& row) {
                      InputFile input;
                      std::int64_t size = 0;
                      if (!row.Text(0, &input.sha256) || !row.Int(1, 0, INT64_MAX, &size) ||
                          !row.Blob(2, &input.bytes)) {
                        return false;
                      }
                      if (!IsDigest(input.sha256)) return row.Bad(0, "is not a SHA-256 digest");
                      // Int has already refused a negative size, so the cast to unsigned keeps the
                      // value. The length is compared before the digest is computed, which spares
                      // hashing bytes that are already known to be wrong.
                      if (static_cast<std::uint64_t>(size) != input.bytes.size()) {
                        return row.Bad(1, "is not the length of the bytes");
                      }
                      if (Sha256Hex(input.bytes) != input.sha256) {
                        return row.Bad(2, "do not have the digest they are kept under");
                      }
                      inputs->push_back(std::move(input));
                      return true;
                    });
}

// Unlike a run's count rows, the area's may leave counts out: 0, 2, 5 is accepted, and just a
// repeated count is refused.
bool ReadAreaCounts(sqlite3* db, int iterations, std::vector<CountRow>* counts, SqlError* e) {
  return ForEachRow(
      db, "area_count", "SELECT deposits, probability, frequency FROM area_count ORDER BY deposits",
      e, [&](const Row& row) {
        CountRow count;
        if (!row.Int(0, 0, kMaxDeposits, &count.deposits) || !row.Real(1, &count.probability) ||
            !row.Int(2, 0, iterations, &count.frequency)) {
          return false;
        }
        if (!counts->empty() && count.deposits <= counts->back().deposits) {
          return row.Bad(0, std::to_string(count.deposits) + " appears twice");
        }
        counts->push_back(count);
        return true;
      });
}

// Takes the index of runs to check pending_run, so it has to follow ReadRuns. The table must hold
// exactly one row, as the area table must.
bool ReadState(sqlite3* db, const std::map<std::int64_t, std::size_t>& runs, ResumeState* state,
               SqlError* e) {
  int rows = 0;
  if (!ForEachRow(
          db, "resume_state",
          "SELECT generator, last_model, pending_run, totals_sha256, totals_printout_sha256, "
          "model_printout_sha256, staged_totals_sha256, stream_base, stream, streams "
          "FROM resume_state",
          e, [&](const Row& row) {
            ++rows;
            if (!row.Int(0, 0, kMaxState, &state->generator) ||
                !row.Int(1, 0, kMaxInt16, &state->last_model)) {
              return false;
            }
            // NULL means that no run waits to be added. A number must belong to a run of this
            // record; that the run has not been added already is checked later by CheckInvariants.
            if (row.IsNull(2)) {
              state->pending_run.reset();
            } else {
              int pending = 0;
              if (!row.Int(2, 1, INT32_MAX, &pending)) return false;
              if (runs.count(pending) == 0) {
                return row.Bad(2, std::to_string(pending) + " is not a run");
              }
              state->pending_run = pending;
            }
            if (!row.Text(3, &state->totals_sha256) ||
                !row.OptionalText(4, &state->totals_printout_sha256) ||
                !row.OptionalText(5, &state->model_printout_sha256) ||
                !row.OptionalText(6, &state->staged_totals_sha256)) {
              return false;
            }
            // The three stream columns belong together, and all three NULL means the record has no
            // stream. A mix of NULL and values does not pass as none but goes on to the integer
            // reads.
            if (row.IsNull(7) && row.IsNull(8) && row.IsNull(9)) {
              state->stream.reset();
              return true;
            }
            // streams is read before stream because it sets the upper limit: with 4 streams,
            // stream may be 0 to 3. Its own minimum of 1 keeps that range from being empty.
            StreamSeed seed;
            if (!row.Int(7, 0, kMaxState, &seed.base) || !row.Int(9, 1, kMaxState, &seed.streams) ||
                !row.Int(8, 0, seed.streams - 1, &seed.stream)) {
              return false;
            }
            state->stream = seed;
            return true;
          })) {
    return false;
  }
  if (rows != 1) {
    *e = Damaged("the resume_state table has " + std::to_string(rows) + " rows, not 1");
    return false;
  }
  return true;
}

// warning_id gives the messages their order and is not kept itself.
bool ReadWarnings(sqlite3* db, std::vector<std::string>* warnings, SqlError* e) {
  return ForEachRow(db, "warning", "SELECT message FROM warning ORDER BY warning_id", e,
                    [&](const Row& row) {
                      std::string text;
                      if (!row.Text(0, &text)) return false;
                      warnings->push_back(std::move(text));
                      return true;
                    });
}

// Every REFERENCES of the format holds: a writer, whose connection enforces
// them, would otherwise fail later on a record that loaded.
bool CheckReferences(sqlite3* db, SqlError* e) {
  std::string dangling;
  // Two different failures end here: false means the check itself could not run and e tells why,
  // while a text in dangling names a reference that points nowhere and becomes damage.
  if (!FindDanglingReference(db, &dangling, e)) return false;
  if (dangling.empty()) return true;
  *e = Damaged(dangling);
  return false;
}

// kNoRecord: the file holds no area yet.
enum class Outcome { kLoaded, kNoRecord, kRefused };

// The record is input from others: nothing its schema declares may run while
// it is read (defensive mode, schema functions not trusted).
bool Distrust(sqlite3* db, SqlError* e) {
  int rc = sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  if (rc == SQLITE_OK) return true;
  SetError(db, rc, e);
  return false;
}

// Formats 1 to the latest are read; a writer rebuilds an older one in the
// latest format before it changes anything.
bool KnownVersion(std::int64_t version) { return version >= 1 && version <= kFormatVersion; }

// Builds the record in a local and moves it to out as the last step, so a refusal leaves the
// caller's record untouched. version is passed out separately because ReadRecord needs it for its
// message when the format is refused.
Outcome Read(sqlite3* db, AreaRecord* out, SqlError* e, std::int64_t* version) {
  // Comes before the transaction and the first query, so that no statement on the record runs
  // without these settings.
  if (!Distrust(db, e)) return Outcome::kRefused;
  Transaction txn(db, Transaction::Kind::kRead);  // one committed state, whole
  bool has_tables = false;
  if (!txn.Begin(e) || !ReadVersion(db, version, &has_tables, e)) return Outcome::kRefused;
  if (*version == 0 && !has_tables) return Outcome::kNoRecord;
  // Returns without filling e. ReadRecord relies on that to tell an unsupported version from an
  // error.
  if (!KnownVersion(*version)) return Outcome::kRefused;
  // The narrowing to int is harmless after KnownVersion, which has bounded the value by
  // kFormatVersion.
  const int v = static_cast<int>(*version);
  AreaRecord record;
  std::map<std::int64_t, std::size_t> index;
  // The schema is compared before any table is read, so the queries below can count on the tables
  // and columns of version v. SchemaText gets the file's own version, not the latest, since older
  // formats are read as they stand.
  if (!CheckSchema(db, SchemaText(v), e) || !ReadArea(db, v, &record.area, e)) {
    return Outcome::kRefused;
  }
  const int n = record.area.iterations;
  // ReadRunCounts needs the index that ReadRuns fills; the order inside this condition matters.
  if (!ReadRuns(db, v, &record.runs, &index, e) || !ReadRunCounts(db, n, &record.runs, index, e)) {
    return Outcome::kRefused;
  }
  const bool amounts =
      v == 1 ? ReadRunAmounts(db, n, &record.runs, index, e) && ReadTotals(db, n, &record.totals, e)
             : ReadRunArrays(db, n, &record.runs, index, e) &&
                   ReadTotalArrays(db, n, &record.totals, e) && ReadInputs(db, &record.inputs, e);
  // Economic screenings came with format 3.
  const bool economics = amounts && (v < 3 || ReadEconomics(db, n, index, &record.economics, e));
  if (!economics || !ReadAreaCounts(db, n, &record.area_counts, e) ||
      !ReadState(db, index, &record.state, e) || !ReadWarnings(db, &record.warnings, e) ||
      !CheckReferences(db, e)) {
    return Outcome::kRefused;
  }
  // Runs last because its rules compare tables with each other, for example the totals with the
  // sum of the added runs' amounts. The broken rule becomes the text of the damage message.
  std::string rule;
  if (!CheckInvariants(record, &rule)) {
    *e = Damaged(rule);
    return Outcome::kRefused;
  }
  *out = std::move(record);
  return Outcome::kLoaded;
}

}  // namespace

LoadStatus ReadRecord(sqlite3* db, const std::string& name, AreaRecord* record, std::string* err) {
  SqlError e;
  // Starts at a value no known format has, for the case that Read fails before it gets to the
  // version. The test of e.code below keeps that -1 from being reported as a format.
  std::int64_t version = -1;
  switch (Read(db, record, &e, &version)) {
    case Outcome::kLoaded:
      return LoadStatus::kLoaded;
    case Outcome::kNoRecord:
      *err = NoRecordLine(name);
      return LoadStatus::kNoRecord;
    case Outcome::kRefused:
      break;
  }
  // An SQL error goes first, whatever the version: only a refusal that left no error code is put
  // down to the format. A database with tables and user_version 0 ends here as FORMAT VERSION 0 IS
  // NOT SUPPORTED.
  if (e.code == SQLITE_OK && !KnownVersion(version)) {
    *err = name + ": FORMAT VERSION " + std::to_string(version) + " IS NOT SUPPORTED";
    return LoadStatus::kUnsupportedVersion;
  }
  return Refusal(name, e, err);
}

// Finds name in dir, checks the kind of file, finishes a cut-off write if asked, then opens and
// reads. The file check has to stay ahead of the recovery and the open, since both go to the path.
LoadStatus LoadRecord(const std::string& dir, const std::string& name, AreaRecord* record,
                      std::string* err, std::string* found, const OpenOptions& options) {
  std::string path;
  switch (common::FindFile(dir, name, path)) {
    case common::OpenStatus::kOk:
      break;
    case common::OpenStatus::kAmbiguous:
      *err = name + ": SEVERAL FILES MATCH WITHOUT REGARD TO CASE";
      return LoadStatus::kAmbiguous;
    default:
      *err = NoRecordLine(name);
      return LoadStatus::kNotFound;
  }
  std::string folder, shown = name;
  // From here on messages carry shown, which is the found file's own name when the option asks for
  // it. That can differ in case from the name the caller gave.
  if (options.name_found_file) common::SplitPath(path, folder, shown);
  // A FIFO would hold SQLite's open until a writer came, deaf to signals.
  if (common::IsNotRegularFile(path)) {
    *err = shown + ": NOT A REGULAR FILE";
    return LoadStatus::kNotRegularFile;
  }
  // Must happen before the open for reading, which can't finish a write itself. The error is
  // dropped because the open and read that follow decide what is reported.
  if (options.recover_cut_off_write) {
    SqlError ignored;
    RecoverCutOffWrite(path, &ignored);
  }
  Database db;
  SqlError e;
  if (!OpenForReading(path, options, &db, &e)) return Refusal(shown, e, err);
  const LoadStatus status = ReadRecord(db.get(), shown, record, err);
  // found is optional and is set on success alone; on any other status the caller's string keeps
  // its old value.
  if (status == LoadStatus::kLoaded && found != nullptr) *found = path;
  return status;
}

// Looks for path from the current directory and leaves found and the options at their defaults.
LoadStatus LoadRecord(const std::string& path, AreaRecord* record, std::string* err) {
  return LoadRecord(".", path, record, err);
}

}  // namespace record
