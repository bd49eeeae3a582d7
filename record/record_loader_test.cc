#include "record/record_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
    ASSERT_TRUE(writer.Open(dir_.File(name), name, &err)) << err;
    ASSERT_TRUE(writer.ReplaceAll(SampleRecord(), &err)) << err;
  }
  // The refusal line for "TRACT4.db"; the record handed in stays as it was.
  std::string Refusal() {
    AreaRecord record;
    record.area.short_name = "UNTOUCHED";
    std::string err;
    EXPECT_FALSE(LoadRecord(dir_.path(), "TRACT4.db", &record, &err));
    EXPECT_EQ("UNTOUCHED", record.area.short_name);
    return err;
  }

  support::TempDir dir_;
};

TEST_F(RecordLoaderTest, NoRecordWithoutAFileOrBeforeAnAreaStartCommitted) {
  EXPECT_EQ("TRACT4.db: NO ASSESSMENT RECORD - START THE AREA WITH OPTION 1", Refusal());
  dir_.Write("TRACT4.db", "");  // created, nothing committed
  EXPECT_EQ("TRACT4.db: NO ASSESSMENT RECORD - START THE AREA WITH OPTION 1", Refusal());
  ExecSql(dir_.File("TRACT4.db"), "PRAGMA journal_mode=WAL");  // a header, no tables
  EXPECT_EQ("TRACT4.db: NO ASSESSMENT RECORD - START THE AREA WITH OPTION 1", Refusal());
}

TEST_F(RecordLoaderTest, FoundWithoutRegardToCaseWhenTheExactNameIsMissing) {
  WriteSample("tract4.DB");
  AreaRecord record;
  std::string err, found;
  ASSERT_TRUE(LoadRecord(dir_.path(), "TRACT4.db", &record, &err, &found)) << err;
  EXPECT_EQ(dir_.File("tract4.DB"), found);
  EXPECT_EQ("TRACT4", record.area.short_name);
  WriteSample("Tract4.db");
  EXPECT_EQ("TRACT4.db: SEVERAL FILES MATCH WITHOUT REGARD TO CASE", Refusal());
}

TEST_F(RecordLoaderTest, OtherFormatVersionsAreRefused) {
  WriteSample();
  ExecSql(dir_.File("TRACT4.db"), "PRAGMA user_version = 3");  // newer than the program
  EXPECT_EQ("TRACT4.db: FORMAT VERSION 3 IS NOT SUPPORTED", Refusal());
  ExecSql(dir_.File("TRACT4.db"), "PRAGMA user_version = 0");  // tables, but not ours
  EXPECT_EQ("TRACT4.db: FORMAT VERSION 0 IS NOT SUPPORTED", Refusal());
}

TEST_F(RecordLoaderTest, FilesSqliteCannotReadAreDamaged) {
  dir_.Write("TRACT4.db", "MM-DD-YYYY is not a database at all, just some text of an area.");
  EXPECT_EQ("TRACT4.db: DAMAGED (file is not a database)", Refusal());

  ::unlink(dir_.File("TRACT4.db").c_str());
  WriteSample();
  // Cut the file to its first pages: the tables' pages are gone.
  const std::string bytes = dir_.Read("TRACT4.db");
  ASSERT_GT(bytes.size(), 3 * 4096u);
  dir_.Write("TRACT4.db", bytes.substr(0, 2 * 4096));
  const std::string line = Refusal();
  EXPECT_EQ(0u, line.rfind("TRACT4.db: DAMAGED (", 0)) << line;
  EXPECT_EQ(')', line.back()) << line;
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
      {"DROP TABLE run; CREATE VIEW run AS SELECT 1 AS run_id", "no such table: run"},
      {"ALTER TABLE run DROP COLUMN printout", "no such column: printout"},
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
      // Without the key a commodity can come twice.
      {"CREATE TABLE copy AS SELECT * FROM run_amount; DROP TABLE run_amount; "
       "CREATE TABLE run_amount AS SELECT * FROM copy; INSERT INTO run_amount "
       "SELECT * FROM copy WHERE run_id = 2",
       "run_amount.commodity 5 appears twice"},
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
      {"UPDATE resume_state SET pending_run = 9", "resume_state.pending_run 9 is not a run"},
      {"UPDATE resume_state SET stream = 8", "resume_state.stream 8 is out of range"},
      {"UPDATE resume_state SET stream = NULL", "resume_state.stream is not a whole number"},
      // Without STRICT a column takes any type.
      {"DROP TABLE warning; CREATE TABLE warning (warning_id INTEGER PRIMARY KEY, message); "
       "INSERT INTO warning (message) VALUES (42)",
       "warning.message is not a text"},
  };
  for (const Case& c : cases) {
    WriteSample();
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
  ASSERT_TRUE(writer.Open(dir_.File("TRACT4.db"), "TRACT4.db", &err)) << err;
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
  ASSERT_TRUE(LoadRecord(dir_.path(), "TRACT4.db", &record, &err, nullptr, no_wait)) << err;
  EXPECT_EQ("J. SMITH", record.area.requester);
  EXPECT_EQ(2u, record.runs[0].amounts.size());
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr));
  sqlite3_close(other);
}

}  // namespace
}  // namespace record
