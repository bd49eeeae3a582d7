#include "record/record_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "record/record_writer.h"
#include "record/test_record.h"
#include "tests/support/temp_dir.h"

namespace record {
namespace {

using ::testing::ElementsAre;

// The copy is the last committed state, taken while kestonb's writer keeps
// the record open in WAL mode and another connection has a change pending.
TEST(CopyRecord, CopiesTheCommittedRecordWhileItIsInUse) {
  support::TempDir dir;
  RecordWriter writer;
  std::string err;
  ASSERT_TRUE(writer.Open(dir.File("TRACT4.db"), "TRACT4.db", &err)) << err;
  ASSERT_TRUE(writer.ReplaceAll(SampleRecord(), &err)) << err;
  sqlite3* other = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.File("TRACT4.db").c_str(), &other));
  ASSERT_EQ(SQLITE_OK,
            sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM run", nullptr, nullptr, nullptr));
  dir.Write("COPY.db", "");  // an empty file may be written into
  SqlError e;
  ASSERT_TRUE(CopyRecord(dir.File("TRACT4.db"), dir.File("COPY.db"), &e)) << e.message;
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  writer.Close();
  EXPECT_THAT(SqlRows(dir.File("COPY.db"), "PRAGMA user_version"), ElementsAre("2"));
  EXPECT_THAT(SqlRows(dir.File("COPY.db"), "SELECT run_id, model FROM run ORDER BY run_id"),
              ElementsAre("1|21", "2|7"));
  EXPECT_THAT(SqlRows(dir.File("COPY.db"), "PRAGMA integrity_check"), ElementsAre("ok"));
  EXPECT_FALSE(dir.Exists("COPY.db-wal"));
}

TEST(CopyRecord, NeverWritesOverAFileAndLeavesNothingWhenItFails) {
  support::TempDir dir;
  dir.Write("TRACT4.db", "not a database, but the user's bytes");
  dir.Write("TAKEN.db", "kept");
  SqlError e;
  EXPECT_FALSE(CopyRecord(dir.File("TRACT4.db"), dir.File("TAKEN.db"), &e));
  EXPECT_EQ("kept", dir.Read("TAKEN.db"));
  EXPECT_FALSE(CopyRecord(dir.File("TRACT4.db"), dir.File("COPY.db"), &e));
  EXPECT_EQ("file is not a database", e.message);
  EXPECT_FALSE(dir.Exists("COPY.db"));
  EXPECT_EQ("not a database, but the user's bytes", dir.Read("TRACT4.db"));
}

}  // namespace
}  // namespace record
