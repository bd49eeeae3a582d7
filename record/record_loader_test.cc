#include "record/record_loader.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "record/record_writer.h"
#include "record/test_record.h"
#include "tests/support/temp_dir.h"

namespace record {
namespace {

class RecordLoaderTest : public ::testing::Test {
 protected:
  // Writes SampleRecord() to `name` and closes it, so that the whole record
  // is in the main file.
  void WriteSample(const std::string& name = "TRACT4.db") {
    RecordWriter writer;
    std::string err;
    ASSERT_EQ(WriterOpen::kOpen, writer.Open(dir_.File(name), name, &err)) << err;
    ASSERT_TRUE(writer.ReplaceAll(SampleRecord(), &err)) << err;
  }
  // The refusal line for "TRACT4.db"; the record handed in stays as it was.
  std::string Refusal() {
    AreaRecord record;
    record.area.short_name = "UNTOUCHED";
    std::string err;
    status_ = LoadRecord(dir_.path(), "TRACT4.db", &record, &err);
    EXPECT_NE(LoadStatus::kLoaded, status_);
    EXPECT_EQ("UNTOUCHED", record.area.short_name);
    return err;
  }

  support::TempDir dir_;
  LoadStatus status_ = LoadStatus::kLoaded;  ///< of the last Refusal()
};

TEST_F(RecordLoaderTest, NoRecordWithoutAFileOrBeforeAnAreaStartCommitted) {
  EXPECT_EQ("TRACT4.db: NO ASSESSMENT RECORD - START THE AREA WITH OPTION 1", Refusal());
  EXPECT_EQ(LoadStatus::kNotFound, status_);
  dir_.Write("TRACT4.db", "");  // created, nothing committed
  EXPECT_EQ("TRACT4.db: NO ASSESSMENT RECORD - START THE AREA WITH OPTION 1", Refusal());
  EXPECT_EQ(LoadStatus::kNoRecord, status_);
  ExecSql(dir_.File("TRACT4.db"), "PRAGMA journal_mode=WAL");  // a header, no tables
  EXPECT_EQ("TRACT4.db: NO ASSESSMENT RECORD - START THE AREA WITH OPTION 1", Refusal());
  EXPECT_EQ(LoadStatus::kNoRecord, status_);
}

TEST_F(RecordLoaderTest, AFolderInTheRecordsPlaceIsNotARegularFile) {
  ASSERT_EQ(0, ::mkdir(dir_.File("TRACT4.db").c_str(), 0700));
  EXPECT_EQ("TRACT4.db: NOT A REGULAR FILE", Refusal());
  EXPECT_EQ(LoadStatus::kNotRegularFile, status_);
}

TEST_F(RecordLoaderTest, FoundWithoutRegardToCaseWhenTheExactNameIsMissing) {
  WriteSample("tract4.DB");
  AreaRecord record;
  std::string err, found;
  ASSERT_EQ(LoadStatus::kLoaded, LoadRecord(dir_.path(), "TRACT4.db", &record, &err, &found))
      << err;
  EXPECT_EQ(dir_.File("tract4.DB"), found);
  EXPECT_EQ("TRACT4", record.area.short_name);
  WriteSample("Tract4.db");
  EXPECT_EQ("TRACT4.db: SEVERAL FILES MATCH WITHOUT REGARD TO CASE", Refusal());
  EXPECT_EQ(LoadStatus::kAmbiguous, status_);
}

TEST_F(RecordLoaderTest, OtherFormatVersionsAreRefused) {
  WriteSample();
  ExecSql(dir_.File("TRACT4.db"), "PRAGMA user_version = 4");  // newer than the program
  EXPECT_EQ("TRACT4.db: FORMAT VERSION 4 IS NOT SUPPORTED", Refusal());
  EXPECT_EQ(LoadStatus::kUnsupportedVersion, status_);
  ExecSql(dir_.File("TRACT4.db"), "PRAGMA user_version = 0");  // tables, but not ours
  EXPECT_EQ("TRACT4.db: FORMAT VERSION 0 IS NOT SUPPORTED", Refusal());
  EXPECT_EQ(LoadStatus::kUnsupportedVersion, status_);
}

TEST_F(RecordLoaderTest, FilesSqliteCannotReadAreDamaged) {
  dir_.Write("TRACT4.db", "MM-DD-YYYY is not a database at all, just some text of an area.");
  EXPECT_EQ("TRACT4.db: DAMAGED (file is not a database)", Refusal());
  EXPECT_EQ(LoadStatus::kDamaged, status_);

  ::unlink(dir_.File("TRACT4.db").c_str());
  WriteSample();
  // Cut the file to its first pages: the tables' pages are gone.
  const std::string bytes = dir_.Read("TRACT4.db");
  ASSERT_GT(bytes.size(), 3 * 4096u);
  dir_.Write("TRACT4.db", bytes.substr(0, 2 * 4096));
  const std::string line = Refusal();
  EXPECT_EQ(0u, line.rfind("TRACT4.db: DAMAGED (", 0)) << line;
  EXPECT_EQ(')', line.back()) << line;
  EXPECT_EQ(LoadStatus::kDamaged, status_);
}

// Tables and values that are not what the format says, each made with plain
// SQL on a good record.
TEST_F(RecordLoaderTest, ContentsOutsideTheFormatAreDamaged) {
  struct Case {
    const char* sql;
    const char* cause;
  };
  const Case cases[] = {
      {"DROP TABLE warning", "no such table: warning"},
      {"INSERT INTO area SELECT * FROM area", "the area table has 2 rows, not 1"},
      {"DELETE FROM resume_state", "the resume_state table has 0 rows, not 1"},
      // The schema's own checks refuse these writes; a file made elsewhere
      // need not have kept them.
      {"PRAGMA ignore_check_constraints = ON; UPDATE area SET iterations = 5000",
       "area.iterations 5000 is out of range"},
      {"PRAGMA ignore_check_constraints = ON; UPDATE run SET quantiles = '[1,3' WHERE run_id = 1",
       "run.quantiles is not a list of counts"},
      {"UPDATE run SET quantiles = '[1,3,8,9]' WHERE run_id = 1",
       "run.quantiles does not hold 3, 5 or 9 counts"},
      {"UPDATE run SET quantiles = '[1,3,500]' WHERE run_id = 1",
       "run.quantiles holds a count above 499"},
      {"UPDATE run SET seed_state = 2147483647 WHERE run_id = 1",
       "run.seed_state 2147483647 is out of range"},
      {"UPDATE run SET p0 = 0.1 WHERE run_id = 2", "run.p0 is not a 4-byte real"},
      // A typed text and its bytes; the UTF-8 reading of "\xC9" is U+FFFD.
      {"UPDATE area SET requester = 'SOMEONE ELSE'",
       "area.requester is not the reading of its bytes"},
      {"UPDATE run SET model_title_bytes = X'C9' WHERE run_id = 2",
       "run.model_title is not the reading of its bytes"},
      // Amount arrays (1.0f is 3F800000, -1.0f BF800000, a NaN 7FC00000).
      {"PRAGMA ignore_check_constraints = ON; "
       "UPDATE run_amount SET amounts = zeroblob(10) WHERE run_id = 1 AND commodity = 19",
       "run_amount.amounts holds 10 bytes for 3 amounts"},
      {"UPDATE run_amount SET n = 2, amounts = zeroblob(8) WHERE run_id = 1 AND commodity = 19",
       "run_amount.n is not the area's iteration count"},
      {"UPDATE run_amount SET amounts = X'0000803F000080BF0000803F' WHERE run_id = 2",
       "run_amount.amounts amount 2 is negative"},
      {"UPDATE totals_amount SET amounts = X'0000C07F0000803F0000803F' WHERE commodity = 1",
       "totals_amount.amounts amount 1 is not finite"},
      {"UPDATE run_amount SET amount_sum = amount_sum + 1 WHERE run_id = 1 AND commodity = 19",
       "run_amount.amount_sum is not the sum of the amounts"},
      {"UPDATE run_amount SET zero_count = 0 WHERE run_id = 2",
       "run_amount.zero_count is not the count of zero amounts"},
      {"UPDATE run_amount SET amount_min = 1 WHERE run_id = 2",
       "run_amount.amount_min is not the least amount"},
      {"UPDATE totals_amount SET amount_max = 2 WHERE commodity = 1",
       "totals_amount.amount_max is not the greatest amount"},
      {"PRAGMA ignore_check_constraints = ON; UPDATE run_amount SET element_type = 'i4'",
       "run_amount.element_type is not 4-byte reals"},
      {"UPDATE run_amount SET commodity = 47 WHERE run_id = 2",
       "run_amount.commodity 47 is out of range"},
      {"UPDATE run_amount SET run_id = 3 WHERE run_id = 2", "run_amount.run_id 3 is not a run"},
      // Without the key a commodity could come twice: the keyless table is
      // not the format's.
      {"CREATE TABLE copy AS SELECT * FROM run_amount; DROP TABLE run_amount; "
       "CREATE TABLE run_amount AS SELECT * FROM copy; INSERT INTO run_amount "
       "SELECT * FROM copy WHERE run_id = 2",
       "table run_amount is not as its format version defines it"},
      // Stored inputs (the digest of "ABC" is b5d4...df78).
      {"UPDATE input_file SET bytes = X'414244'",
       "input_file.bytes do not have the digest they are kept under"},
      {"UPDATE input_file SET sha256 = upper(sha256)", "input_file.sha256 is not a SHA-256 digest"},
      {"PRAGMA ignore_check_constraints = ON; UPDATE input_file SET size = 4",
       "input_file.size is not the length of the bytes"},
      {"DELETE FROM run_count WHERE run_id = 1 AND deposits = 4",
       "run_count.deposits of run 1 skips or repeats a count"},
      {"UPDATE run_count SET frequency = 4 WHERE run_id = 1 AND deposits = 2",
       "run_count.frequency 4 is out of range"},
      {"UPDATE area_count SET deposits = 500 WHERE deposits = 5",
       "area_count.deposits 500 is out of range"},
      // The amounts of a commodity the record does not list.
      {"DELETE FROM commodity WHERE code = 19",
       "a row of run_amount refers to a row of commodity that is not there"},
      {"DELETE FROM run_amount WHERE run_id = 1 AND commodity = 1; "
       "DELETE FROM commodity WHERE code = 1",
       "a row of totals_amount refers to a row of commodity that is not there"},
      {"UPDATE resume_state SET pending_run = 9", "resume_state.pending_run 9 is not a run"},
      {"UPDATE resume_state SET stream = 8", "resume_state.stream 8 is out of range"},
      {"UPDATE resume_state SET stream = NULL", "resume_state.stream is not a whole number"},
      // The unsynced-plan mark is 0 or 1, and its boot id comes with it alone.
      {"PRAGMA ignore_check_constraints = ON; UPDATE resume_state SET unsynced_plan = 2",
       "resume_state.unsynced_plan 2 is out of range"},
      {"PRAGMA ignore_check_constraints = ON; UPDATE resume_state SET unsynced_plan = 1",
       "resume_state.unsynced_boot is missing with the mark"},
      {"PRAGMA ignore_check_constraints = ON; UPDATE resume_state SET unsynced_boot = 'ab'",
       "resume_state.unsynced_boot is set without the mark"},
  };
  for (const Case& c : cases) {
    WriteSample();
    ExecSql(dir_.File("TRACT4.db"), c.sql);
    EXPECT_EQ(std::string("TRACT4.db: DAMAGED (") + c.cause + ")", Refusal()) << c.sql;
    ::unlink(dir_.File("TRACT4.db").c_str());
  }
}

// The schema is the one the format version defines, object by object:
// nothing in the file runs or answers in place of the record's tables.
TEST_F(RecordLoaderTest, SchemaOtherThanTheFormatsIsDamaged) {
  struct Case {
    const char* sql;
    const char* cause;
  };
  const Case cases[] = {
      {"CREATE TRIGGER keep AFTER UPDATE ON resume_state BEGIN DELETE FROM run; END",
       "unexpected trigger: keep"},
      {"DROP TABLE run; CREATE VIEW run AS SELECT 1 AS run_id", "no such table: run"},
      {"CREATE VIEW extra AS SELECT 1", "unexpected view: extra"},
      {"DROP TABLE warning; CREATE VIRTUAL TABLE warning USING fts5(message)",
       "no such column: warning_id"},
      {"CREATE INDEX by_amount ON run_amount(amount_sum)", "unexpected index: by_amount"},
      {"CREATE INDEX by_title ON run(lower(model_title))", "unexpected index: by_title"},
      {"CREATE TABLE notes (text TEXT)", "unexpected table: notes"},
      {"DROP TABLE warning; CREATE TABLE warning (warning_id INTEGER PRIMARY KEY, "
       "message TEXT NOT NULL CHECK (length(message) < 300)) STRICT",
       "table warning is not as its format version defines it"},
      // Without STRICT a column takes any type.
      {"DROP TABLE warning; CREATE TABLE warning (warning_id INTEGER PRIMARY KEY, message)",
       "table warning is not as its format version defines it"},
      {"ALTER TABLE run DROP COLUMN printout", "no such column: printout"},
      {"ALTER TABLE area ADD COLUMN note TEXT", "unexpected column: area.note"},
      // A name the file gives reaches the message line escaped.
      {"CREATE TRIGGER \"t\x1b[2J\" AFTER DELETE ON run BEGIN SELECT 1; END",
       "unexpected trigger: t\\x1b[2J"},
  };
  for (const Case& c : cases) {
    WriteSample();
    ExecSql(dir_.File("TRACT4.db"), c.sql);
    EXPECT_EQ(std::string("TRACT4.db: DAMAGED (") + c.cause + ")", Refusal()) << c.sql;
    ::unlink(dir_.File("TRACT4.db").c_str());
  }
}

// ANALYZE adds only figures for the query planner; the same statements laid
// out otherwise are the same schema.
TEST_F(RecordLoaderTest, StatisticsAndLayoutOfTheStatementsAreLetBe) {
  WriteSample();
  ExecSql(dir_.File("TRACT4.db"),
          "ANALYZE; DROP TABLE warning; CREATE TABLE warning (\n\twarning_id INTEGER PRIMARY KEY,"
          "   message TEXT NOT NULL\n) STRICT; INSERT INTO warning (message) "
          "VALUES ('FIRST WARNING'), ('SECOND WARNING')");
  ASSERT_EQ(
      1u, SqlRows(dir_.File("TRACT4.db"), "SELECT 1 FROM sqlite_schema WHERE name = 'sqlite_stat1'")
              .size());
  AreaRecord record;
  std::string err;
  ASSERT_EQ(LoadStatus::kLoaded, LoadRecord(dir_.path(), "TRACT4.db", &record, &err)) << err;
  EXPECT_EQ(SampleRecord().warnings, record.warnings);
  EXPECT_EQ(SampleRecord().runs, record.runs);
}

// The loader's connection runs nothing the file's schema declares: SQLite's
// defensive mode on, functions in the schema not trusted.
TEST_F(RecordLoaderTest, ConnectionDistrustsTheFile) {
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(":memory:", &db));
  AreaRecord record;
  std::string err;
  EXPECT_NE(LoadStatus::kLoaded, ReadRecord(db, "EMPTY.db", &record, &err));
  int defensive = -1, trusted = -1;
  ASSERT_EQ(SQLITE_OK, sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive));
  ASSERT_EQ(SQLITE_OK, sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &trusted));
  EXPECT_EQ(1, defensive);
  EXPECT_EQ(0, trusted);
  sqlite3_close(db);
}

// What kestonb would never have written, each made with plain SQL on the
// sample: one case per rule. The sample's figures, worked out by hand: 3
// iterations; run 1 (added) counts 0..8 with frequency 2 at 2 and 1 at 5,
// so 9 deposits and 3 + 11 x 9 = 102 draws; run 2 (pending) 4 deposits;
// the totals are run 1's amounts.
TEST_F(RecordLoaderTest, RecordsThatBreakARuleAreDamaged) {
  struct Case {
    const char* sql;
    const char* cause;
  };
  const Case cases[] = {
      // Option 4 would add the run a second time.
      {"UPDATE resume_state SET pending_run = 1", "resume_state.pending_run 1 is added already"},
      {"UPDATE run SET added_at = '1994-03-03T09:19:00+01:00' WHERE run_id = 2",
       "resume_state.pending_run 2 is added already"},
      // Amounts 1e6, 0, 3250001 (3250001.0f is 4A465D44) with their figures.
      {"UPDATE totals_amount SET amounts = X'0024744900000000445D464A', amount_sum = 4250001.0, "
       "amount_max = 3250001.0 WHERE commodity = 19",
       "totals_amount of commodity 19 at iteration 3 is not the sum of the added runs"},
      // Run 2 is not added: its commodity 5 (0, 7.75, 0; 7.75f is 40F80000)
      // is in no total.
      {"INSERT INTO totals_amount VALUES (5, 'f4', 4, 3, 7.75, 2, 0.0, 7.75, "
       "X'000000000000F84000000000')",
       "totals_amount of commodity 5 at iteration 2 is not the sum of the added runs"},
      {"DELETE FROM totals_amount WHERE commodity = 1",
       "totals_amount of commodity 1 at iteration 1 is not the sum of the added runs"},
      // A typed text and its bytes changed together.
      {"UPDATE area SET requester = replace(hex(zeroblob(128)), '0', 'J'), "
       "requester_bytes = CAST(replace(hex(zeroblob(128)), '0', 'J') AS BLOB)",
       "area.requester is longer than 255 bytes"},
      {"UPDATE run SET model_title = 'CU' || char(10) || 'echo PWNED', "
       "model_title_bytes = CAST('CU' || char(10) || 'echo PWNED' AS BLOB) WHERE run_id = 1",
       "run.model_title of run 1 holds a CR, LF or NUL byte"},
      {"UPDATE area SET tract_id = 'T4' || char(13) || 'X'",
       "area.tract_id: a tract id cannot hold a control character"},
      {"UPDATE run SET printout = 'TRACT4.7' || char(13) WHERE run_id = 2",
       "run.printout of run 2 holds a CR, LF or NUL byte"},
      {"UPDATE warning SET message = 'FIRST' || char(0) || 'X' WHERE warning_id = 1",
       "warning.message holds a CR, LF or NUL byte"},
      {"UPDATE run SET parameter_sha256 = upper(parameter_sha256) WHERE run_id = 2",
       "run.parameter_sha256 of run 2 is not a SHA-256 digest"},
      {"UPDATE resume_state SET staged_totals_sha256 = '../TRACT4.TOT'",
       "resume_state.staged_totals_sha256 is not a SHA-256 digest"},
      {"UPDATE run SET model = 100 WHERE run_id = 2", "run.model 100 of run 2 is outside 1 to 99"},
      {"UPDATE run SET quantiles = '[1,8,3]' WHERE run_id = 1", "run.quantiles of run 1 decrease"},
      {"UPDATE run SET p0 = 1.5 WHERE run_id = 2", "run.p0 of run 2 is outside 0 to 1"},
      {"UPDATE run SET seed_state = 0 WHERE run_id = 1",
       "run.seed_state 0 of run 1 is outside 1 to 2147483646"},
      {"UPDATE run SET end_state = 0 WHERE run_id = 2",
       "run.end_state 0 of run 2 is outside 1 to 2147483646"},
      {"DELETE FROM run_count WHERE run_id = 1 AND deposits = 8",
       "run_count of run 1 does not cover the counts 0 to the last quantile"},
      {"UPDATE run_count SET probability = 1.5 WHERE run_id = 2 AND deposits = 3",
       "run_count.probability of run 2 is outside 0 to 1"},
      {"UPDATE run_count SET probability = -0.25 WHERE run_id = 1 AND deposits = 0",
       "run_count.probability of run 1 is outside 0 to 1"},
      {"UPDATE run_count SET frequency = 1 WHERE run_id = 1 AND deposits = 0",
       "run_count.frequency of run 1 does not sum to the iterations"},
      {"UPDATE run SET total_deposits = 10.0 WHERE run_id = 1",
       "run.total_deposits of run 1 is not the deposits of its counts"},
      {"UPDATE run SET draws = 150 WHERE run_id = 1",
       "run.draws of run 1 is not the draws of its counts"},
      // Run 2's amounts of commodity 5 become 0, x, 0, their figures kept
      // consistent. -7.75f is C0F80000; the array refuses it before the rule.
      {"UPDATE run_amount SET amounts = X'000000000000F8C000000000', amount_sum = -7.75, "
       "amount_min = -7.75, amount_max = 0.0 WHERE run_id = 2",
       "run_amount.amounts amount 2 is negative"},
      // 2^127 (7F000000): the smallest magnitude a results record cannot hold.
      {"UPDATE run_amount SET amounts = X'000000000000007F00000000', "
       "amount_sum = 1.7014118346046923e38, amount_max = 1.7014118346046923e38 WHERE run_id = 2",
       "run_amount.amount of commodity 5 of run 2 is not an amount of a results record"},
      // 2^-140 (00000200): a value below 2^-126 reads back from a results
      // record as 0.
      {"UPDATE run_amount SET amounts = X'000000000002000000000000', "
       "amount_sum = 7.174648137343064e-43, amount_max = 7.174648137343064e-43 WHERE run_id = 2",
       "run_amount.amount of commodity 5 of run 2 is not an amount of a results record"},
      {"UPDATE area_count SET probability = -0.5 WHERE deposits = 2",
       "area_count.probability is outside 0 to 1"},
      {"UPDATE area_count SET frequency = 3 WHERE deposits = 2",
       "area_count.frequency does not sum to the iterations"},
      {"UPDATE resume_state SET last_model = 100",
       "resume_state.last_model 100 is outside 0 to 99"},
      {"UPDATE resume_state SET unsynced_plan = 1, unsynced_boot = '../TRACT4.TOT'",
       "resume_state.unsynced_boot is not a boot id"},
      {"UPDATE resume_state SET unsynced_plan = 1, unsynced_boot = upper(hex(randomblob(4)))"
       " || 'Z'",
       "resume_state.unsynced_boot is not a boot id"},
  };
  for (const Case& c : cases) {
    WriteSample();
    ExecSql(dir_.File("TRACT4.db"), c.sql);
    EXPECT_EQ(std::string("TRACT4.db: DAMAGED (") + c.cause + ")", Refusal()) << c.sql;
    ::unlink(dir_.File("TRACT4.db").c_str());
  }
}

// The edges of the rules load: texts of 255 bytes, a probability of
// 1 + 2^-23 (what quantiles 0, 1, 1 with p0 0 give), the smallest and the
// largest amount a results record holds (2^-126 and (2 - 2^-23) x 2^126), no
// pending run.
TEST_F(RecordLoaderTest, RecordsAtTheEdgesOfTheRulesLoad) {
  const char* edits[] = {
      "UPDATE area SET requester = replace(hex(zeroblob(127)), '0', 'J') || 'J', "
      "requester_bytes = CAST(replace(hex(zeroblob(127)), '0', 'J') || 'J' AS BLOB)",
      "UPDATE run_count SET probability = 1.0000001192092896 WHERE run_id = 2 AND deposits = 3",
      // Run 2's amounts of commodity 5 become 0, x, 0 with x 2^-126 (00800000)
      // and (2 - 2^-23) x 2^126 (7EFFFFFF).
      "UPDATE run_amount SET amounts = X'000000000000800000000000', "
      "amount_sum = 1.1754943508222875e-38, amount_max = 1.1754943508222875e-38 WHERE run_id = 2",
      "UPDATE run_amount SET amounts = X'00000000FFFFFF7E00000000', "
      "amount_sum = 1.7014117331926443e38, amount_max = 1.7014117331926443e38 WHERE run_id = 2",
      "UPDATE resume_state SET pending_run = NULL",
      // The mark with a boot id of 64 characters, and with none told.
      "UPDATE resume_state SET unsynced_plan = 1, unsynced_boot = replace(hex(zeroblob(32)), "
      "'0', 'f')",
      "UPDATE resume_state SET unsynced_plan = 1, unsynced_boot = ''",
  };
  for (const char* sql : edits) {
    WriteSample();
    ExecSql(dir_.File("TRACT4.db"), sql);
    AreaRecord record;
    std::string err;
    EXPECT_EQ(LoadStatus::kLoaded, LoadRecord(dir_.path(), "TRACT4.db", &record, &err))
        << sql << ": " << err;
    ::unlink(dir_.File("TRACT4.db").c_str());
  }
}

// A record of format 1 (amounts one row per iteration), as an earlier
// kestonb wrote it: it loads, and its own schema and the rules of every
// record still hold it. Figures of the file read with the sqlite3 shell: 25
// iterations; run 1 (model 17) added, run 2 (model 28) pending; commodity 2
// of run 1 and of the totals is 0, 50836060, 331153.78125 at iterations 1-3.
TEST_F(RecordLoaderTest, AFormat1RecordIsCheckedByItsOwnRulesAndLoads) {
  const auto copy_fixture = [&] {
    dir_.CopyIn(support::SourcePath("tests/testdata/record_v1/OLDFMT.db"), "TRACT4.db");
  };
  copy_fixture();
  AreaRecord record;
  std::string err;
  ASSERT_EQ(LoadStatus::kLoaded, LoadRecord(dir_.path(), "TRACT4.db", &record, &err)) << err;
  EXPECT_EQ("RECORD FORMAT 1 FIXTURE", record.area.requester);
  EXPECT_EQ(25, record.area.iterations);
  ASSERT_EQ(2u, record.runs.size());
  ASSERT_FALSE(record.runs[0].amounts.empty());
  EXPECT_EQ(2, record.runs[0].amounts[0].code);
  EXPECT_EQ(50836060.0f, record.runs[0].amounts[0].amounts[1]);
  ::unlink(dir_.File("TRACT4.db").c_str());

  struct Case {
    const char* sql;
    const char* cause;
  };
  const Case cases[] = {
      // Format 2's columns and tables are not format 1's.
      {"ALTER TABLE run_amount ADD COLUMN n INTEGER", "unexpected column: run_amount.n"},
      {"CREATE TABLE input_file (sha256 TEXT PRIMARY KEY NOT NULL, size INTEGER NOT NULL, "
       "bytes BLOB NOT NULL, CHECK (length(bytes) = size)) STRICT",
       "unexpected table: input_file"},
      {"DELETE FROM run_amount WHERE run_id = 1 AND commodity = 2 AND iteration = 25",
       "run_amount lacks iterations of commodity 2"},
      {"UPDATE totals_amount SET amount = 0.1 WHERE commodity = 2 AND iteration = 1",
       "totals_amount.amount is not a 4-byte real"},
      {"UPDATE totals_amount SET amount = 0.5 WHERE commodity = 2 AND iteration = 2",
       "totals_amount of commodity 2 at iteration 2 is not the sum of the added runs"},
      {"UPDATE run_amount SET amount = -1.0 WHERE run_id = 2 AND commodity = 2 AND iteration = 1",
       "run_amount.amount of commodity 2 of run 2 is not an amount of a results record"},
      // 2^127
      {"UPDATE run_amount SET amount = 1.7014118346046923e38 "
       "WHERE run_id = 2 AND commodity = 2 AND iteration = 1",
       "run_amount.amount of commodity 2 of run 2 is not an amount of a results record"},
      // A format 1 text has no bytes beside it; the rules of texts still hold.
      {"UPDATE area SET requester = replace(hex(zeroblob(128)), '0', 'J')",
       "area.requester is longer than 255 bytes"},
      {"UPDATE resume_state SET pending_run = 1", "resume_state.pending_run 1 is added already"},
  };
  for (const Case& c : cases) {
    copy_fixture();
    ExecSql(dir_.File("TRACT4.db"), c.sql);
    EXPECT_EQ(std::string("TRACT4.db: DAMAGED (") + c.cause + ")", Refusal()) << c.sql;
    ::unlink(dir_.File("TRACT4.db").c_str());
  }
}

// A read takes the last committed state and never waits for a writer: here
// a user's connection holds an open write transaction with a change in it.
TEST_F(RecordLoaderTest, ReadersSeeTheLastCommitWhileAWriteIsOpen) {
  RecordWriter writer;
  std::string err;
  ASSERT_EQ(WriterOpen::kOpen, writer.Open(dir_.File("TRACT4.db"), "TRACT4.db", &err)) << err;
  ASSERT_TRUE(writer.ReplaceAll(SampleRecord(), &err)) << err;
  sqlite3* other = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(dir_.File("TRACT4.db").c_str(), &other));
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(other,
                                    "BEGIN IMMEDIATE; UPDATE area SET requester = 'SOMEONE ELSE'; "
                                    "DELETE FROM run_amount",
                                    nullptr, nullptr, nullptr));
  OpenOptions no_wait;
  no_wait.busy_timeout_ms = 0;  // a wait would fail the load
  AreaRecord record;
  ASSERT_EQ(LoadStatus::kLoaded,
            LoadRecord(dir_.path(), "TRACT4.db", &record, &err, nullptr, no_wait))
      << err;
  EXPECT_EQ("J. SMITH", record.area.requester);
  EXPECT_EQ(2u, record.runs[0].amounts.size());
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr));
  sqlite3_close(other);
}

}  // namespace
}  // namespace record

namespace record {
namespace {

// Read for its totals, a record comes without the runs' amounts and inputs,
// and what only those hold is not looked at; the totals and everything else
// are checked as in a whole read.
TEST_F(RecordLoaderTest, TotalsOnlyLeavesOutTheRunsAmounts) {
  WriteSample();
  OpenOptions totals_only;
  totals_only.totals_only = true;
  AreaRecord expected = SampleRecord();
  for (record::Run& run : expected.runs) run.amounts.clear();
  expected.inputs.clear();
  expected.area_counts = {{2, 0.5f, 2}, {5, 0.5f, 1}};  // rows of 0 are not kept
  AreaRecord got;
  std::string err;
  ASSERT_EQ(LoadStatus::kLoaded,
            LoadRecord(dir_.path(), "TRACT4.db", &got, &err, nullptr, totals_only))
      << err;
  EXPECT_EQ(expected, got);

  const struct {
    const char* sql;
    const char* whole;   // the refusal of a whole read
    const char* totals;  // of a read for the totals; empty: it loads
  } cases[] = {
      // Run 1's amounts of commodity 1 with a figure that is not theirs.
      {"UPDATE run_amount SET amount_max = 9.0 WHERE run_id = 1 AND commodity = 1",
       "run_amount.amount_max is not the greatest amount", ""},
      // Its tonnages 1e6, 0, 3250001 (4A465D44) with their figures: the
      // totals are no longer its sum, which only a whole read finds.
      {"UPDATE run_amount SET amounts = X'0024744900000000445D464A', amount_sum = 4250001.0, "
       "amount_max = 3250001.0 WHERE run_id = 1 AND commodity = 19",
       "totals_amount of commodity 19 at iteration 3 is not the sum of the added runs", ""},
      {"UPDATE input_file SET bytes = CAST('ABD' AS BLOB)",
       "input_file.bytes do not have the digest they are kept under", ""},
      {"UPDATE totals_amount SET amount_min = 9.0 WHERE commodity = 1",
       "totals_amount.amount_min is not the least amount",
       "totals_amount.amount_min is not the least amount"},
      {"UPDATE run SET model = 100 WHERE run_id = 1", "run.model 100 of run 1 is outside 1 to 99",
       "run.model 100 of run 1 is outside 1 to 99"},
  };
  namespace fs = std::filesystem;
  fs::copy_file(dir_.File("TRACT4.db"), dir_.File("saved.db"));
  for (const auto& c : cases) {
    ExecSql(dir_.File("TRACT4.db"), c.sql);
    EXPECT_EQ(std::string("TRACT4.db: DAMAGED (") + c.whole + ")", Refusal()) << c.sql;
    const LoadStatus status =
        LoadRecord(dir_.path(), "TRACT4.db", &got, &err, nullptr, totals_only);
    if (*c.totals == '\0') {
      EXPECT_EQ(LoadStatus::kLoaded, status) << c.sql << ": " << err;
    } else {
      EXPECT_EQ(LoadStatus::kDamaged, status) << c.sql;
      EXPECT_EQ(std::string("TRACT4.db: DAMAGED (") + c.totals + ")", err) << c.sql;
    }
    fs::copy_file(dir_.File("saved.db"), dir_.File("TRACT4.db"),
                  fs::copy_options::overwrite_existing);
  }
}

}  // namespace
}  // namespace record
