#include "record/record_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "record/record_loader.h"
#include "record/test_full_disk.h"
#include "record/test_record.h"
#include "tests/support/temp_dir.h"

namespace record {
namespace {

using ::testing::ElementsAre;

// The record of SampleRecord() as option 1 leaves it: no runs, no totals,
// the count tables of a new area of 3 iterations, an unseeded generator.
AreaRecord StartOf(const AreaRecord& sample) {
  // Whatever is not set below keeps the default of AreaRecord, which is how runs, totals and
  // warnings stay empty.
  AreaRecord start;
  start.area = sample.area;
  // All 3 iterations have 0 deposits, hence probability 1.0 and frequency 3. The row of zeros is
  // there for the writer to leave out.
  start.area_counts = {{0, 1.0f, 3}, {1, 0.0f, 0}};
  start.state.totals_sha256 = std::string(64, '0');
  return start;
}

class RecordWriterTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir_.File("TRACT4.db"); }
  void OpenWriter(const OpenOptions& options = OpenOptions{}) {
    std::string err;
    ASSERT_EQ(WriterOpen::kOpen, writer_.Open(Path(), "TRACT4.db", &err, options)) << err;
  }
  AreaRecord Load() {
    AreaRecord loaded;
    std::string err;
    EXPECT_EQ(LoadStatus::kLoaded, LoadRecord(dir_.path(), "TRACT4.db", &loaded, &err)) << err;
    return loaded;
  }

  // Declared before writer_, so the writer is destroyed, and its file closed, before the directory
  // object goes.
  support::TempDir dir_;
  RecordWriter writer_;
  const AreaRecord sample_ = SampleRecord();
};

// The changes of a session (start, run 1, add it, rename, run 2) give the
// record that SampleRecord() describes, and ReplaceAll of that record gives
// the same: the two ways of writing agree with the loader.
TEST_F(RecordWriterTest, ChangeByChangeAndWholeGiveTheSameRecord) {
  OpenWriter();
  EXPECT_EQ("wal", writer_.journal_mode());
  std::string err;
  ASSERT_TRUE(writer_.ReplaceAll(StartOf(sample_), &err)) << err;
  AreaRecord expected = StartOf(sample_);
  expected.area_counts = {{0, 1.0f, 3}};  // rows of zeros are left out
  EXPECT_EQ(expected, Load());

  record::Run first = sample_.runs[0];
  first.added_at.reset();
  ResumeState after_run;
  after_run.generator = 987654321;
  after_run.last_model = 21;
  after_run.pending_run = 1;
  after_run.totals_sha256 = std::string(64, '0');
  after_run.model_printout_sha256 = std::string(64, '3');
  ASSERT_TRUE(writer_.RecordRun(first, after_run, sample_.inputs, {"FIRST WARNING"}, &err)) << err;

  // Option 4: the new totals file is staged under a temporary name.
  ResumeState staged = sample_.state;
  staged.pending_run.reset();
  staged.last_model = 21;
  staged.totals_sha256 = std::string(64, '0');
  staged.staged_totals_sha256 = std::string(64, '1');
  staged.stream.reset();
  ASSERT_TRUE(writer_.RecordAddition(1, *sample_.runs[0].added_at, sample_.totals,
                                     sample_.area_counts, staged, {}, &err))
      << err;
  AreaRecord loaded = Load();
  EXPECT_EQ(std::string(64, '0'), loaded.state.totals_sha256);
  EXPECT_EQ(std::string(64, '1'), loaded.state.staged_totals_sha256);
  ASSERT_TRUE(writer_.RecordTotalsRenamed(&err)) << err;
  loaded = Load();
  EXPECT_EQ(std::string(64, '1'), loaded.state.totals_sha256);
  EXPECT_EQ("", loaded.state.staged_totals_sha256);
  ASSERT_TRUE(writer_.RecordTotalsRenamed(&err)) << err;  // nothing outstanding
  EXPECT_EQ(loaded, Load());

  // The same input again is kept once.
  ASSERT_TRUE(
      writer_.RecordRun(sample_.runs[1], sample_.state, sample_.inputs, {"SECOND WARNING"}, &err))
      << err;
  expected = sample_;
  expected.area_counts = {{2, 0.5f, 2}, {5, 0.5f, 1}};
  EXPECT_EQ(expected, Load());

  RecordWriter whole;
  ASSERT_EQ(WriterOpen::kOpen, whole.Open(dir_.File("WHOLE.db"), "WHOLE.db", &err)) << err;
  ASSERT_TRUE(whole.ReplaceAll(sample_, &err)) << err;
  AreaRecord whole_loaded;
  ASSERT_EQ(LoadStatus::kLoaded, LoadRecord(dir_.File("WHOLE.db"), &whole_loaded, &err)) << err;
  EXPECT_EQ(expected, whole_loaded);

  // Starting the area again empties the record.
  ASSERT_TRUE(writer_.ReplaceAll(StartOf(sample_), &err)) << err;
  expected = StartOf(sample_);
  expected.area_counts = {{0, 1.0f, 3}};
  EXPECT_EQ(expected, Load());
}

// What a reader with plain SQL finds, column by column. Reals are the 4-byte
// values widened exactly: 0.1f is 0.100000001490116119384765625, not 0.1.
TEST_F(RecordWriterTest, ColumnsHoldWhatTheirNamesSay) {
  OpenWriter();
  std::string err;
  ASSERT_TRUE(writer_.ReplaceAll(sample_, &err)) << err;
  const std::string db = Path();
  EXPECT_THAT(SqlRows(db, "PRAGMA user_version"), ElementsAre("3"));
  EXPECT_THAT(SqlRows(db, "PRAGMA application_id"), ElementsAre("1263752270"));  // 0x4B53544E
  EXPECT_THAT(SqlRows(db, "PRAGMA journal_mode"), ElementsAre("wal"));
  EXPECT_THAT(
      SqlRows(db,
              "SELECT name, wr FROM pragma_table_list "
              "WHERE schema = 'main' AND strict = 1 ORDER BY name"),
      ElementsAre("area|0", "area_count|0", "commodity|0", "economic_amount|0", "economic_factor|1",
                  "economic_index|1", "economic_price|1", "economic_scenario|0", "economic_scope|0",
                  "input_file|0", "resume_state|0", "run|0", "run_amount|0", "run_count|1",
                  "totals_amount|0", "warning|0"));
  EXPECT_THAT(SqlRows(db,
                      "SELECT name FROM pragma_table_info('run_amount') WHERE pk > 0 "
                      "ORDER BY pk"),
              ElementsAre("run_id", "commodity"));
  EXPECT_THAT(
      SqlRows(db,
              "SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list('run_amount') "
              "ORDER BY \"from\""),
      ElementsAre("commodity|commodity|code", "run|run_id|run_id"));
  EXPECT_THAT(SqlRows(db, "PRAGMA foreign_key_check"), ElementsAre());
  EXPECT_THAT(SqlRows(db,
                      "SELECT short_name, requester, area_name, request_date, iterations, "
                      "created_at, program_version, quote(tract_id), hex(requester_bytes) "
                      "FROM area"),
              ElementsAre("TRACT4|J. SMITH|NORTH RIDGE TRACT|03-03-1994|3|"
                          "1994-03-03T09:15:02+01:00|1.0.0|''|4A2E20534D495448"));
  EXPECT_THAT(SqlRows(db,
                      "SELECT count(*), min(code), max(code), min(unit), max(unit) "
                      "FROM commodity"),
              ElementsAre("46|1|46|metric tons|metric tons"));
  EXPECT_THAT(
      SqlRows(db, "SELECT sha256, size, CAST(bytes AS TEXT) FROM input_file"),
      ElementsAre("b5d4045c3f466fa91fe2cc6abe79232a1a57cdf104f7a26e716e0a1e2789df78|3|ABC"));
  EXPECT_THAT(SqlRows(db, "SELECT name FROM commodity WHERE code = 19"), ElementsAre("TONNES"));

  EXPECT_THAT(
      SqlRows(db,
              "SELECT run_id, model, model_title, parameter_file, quantiles, typeof(p0), "
              "seed_state, end_state, draws, total_deposits, printout, added_at FROM run "
              "ORDER BY run_id"),
      ElementsAre("1|21|PORPHYRY CU|PORCU.PAR|[1,3,8]|null|12345|987654321|102|9.0|TRACT4.21|"
                  "1994-03-03T09:17:00+01:00",
                  "2|7|MASSIVE SULFIDE|MS.PAR|[0,1,2,4,6]|real|987654320|5|47|4.0|TRACT4.7|NULL"));
  EXPECT_THAT(SqlReals(db, "SELECT p0 FROM run WHERE run_id = 2"),
              ElementsAre(static_cast<double>(0.3f)));
  EXPECT_THAT(SqlRows(db,
                      "SELECT group_concat(value) FROM run, json_each(run.quantiles) "
                      "WHERE run_id = 1"),
              ElementsAre("1,3,8"));
  EXPECT_THAT(
      SqlRows(db,
              "SELECT definition_sha256, parameter_sha256, tntable_sha256 FROM run "
              "WHERE run_id = 1"),
      ElementsAre(std::string(64, 'a') + "|" + std::string(64, 'b') + "|" + std::string(64, 'c')));

  EXPECT_THAT(SqlRows(db,
                      "SELECT count(*), min(deposits), max(deposits), sum(frequency), "
                      "printf('%.17g', sum(probability)) FROM run_count WHERE run_id = 1"),
              ElementsAre("9|0|8|3|1"));  // 0.25 + 8 x 0.09375
  // The arrays' bytes and figures by Python's struct ('<f'): 0.1f is
  // CDCCCC3D, 2.5f 00002040, 1e6f 00247449, 3.25e6f 405D464A, 7.75f 0000F840;
  // 0.1f + 2.5 in double is 2.6000000014901161.
  EXPECT_THAT(SqlRows(db,
                      "SELECT run_id, commodity, element_type, element_size, n, "
                      "printf('%.17g', amount_sum), zero_count, amount_min, amount_max, "
                      "hex(amounts) FROM run_amount ORDER BY run_id, commodity"),
              ElementsAre("1|1|f4|4|3|2.600000001490116|1|0.0|2.5|CDCCCC3D0000000000002040",
                          "1|19|f4|4|3|4250000|1|0.0|3250000.0|0024744900000000405D464A",
                          "2|5|f4|4|3|7.75|2|0.0|7.75|000000000000F84000000000"));
  EXPECT_THAT(
      SqlRows(db,
              "SELECT commodity, n, zero_count, amount_max, hex(amounts) FROM totals_amount "
              "ORDER BY commodity"),
      ElementsAre("1|3|1|2.5|CDCCCC3D0000000000002040",
                  "19|3|1|3250000.0|0024744900000000405D464A"));
  EXPECT_THAT(SqlRows(db,
                      "SELECT deposits, probability, frequency FROM area_count "
                      "ORDER BY deposits"),
              ElementsAre("2|0.5|2", "5|0.5|1"));
  EXPECT_THAT(SqlRows(db,
                      "SELECT generator, last_model, pending_run, typeof(staged_totals_sha256), "
                      "stream_base, stream, streams FROM resume_state"),
              ElementsAre("5|7|2|null|4711|2|8"));
  EXPECT_THAT(SqlRows(db, "SELECT message FROM warning ORDER BY warning_id"),
              ElementsAre("FIRST WARNING", "SECOND WARNING"));
}

// Each amount is in its place in its array: 3 commodities of 250 iterations,
// amount 1000 * code + k at iteration k, read back by SQL from the bytes
// (byte 4 * (k - 1) onwards) and by the loader.
TEST_F(RecordWriterTest, LongRunsKeepEveryAmountInItsPlace) {
  AreaRecord area = StartOf(sample_);
  area.area.iterations = 250;
  area.area_counts = {{0, 1.0f, 250}};
  record::Run run = sample_.runs[0];
  // Every iteration drew 2 deposits: 500 deposits, 250 + 11 x 500 draws.
  for (CountRow& row : run.counts) row.frequency = row.deposits == 2 ? 250 : 0;
  run.total_deposits = 500.0f;
  run.draws = 250 + 11 * 500;
  run.amounts.clear();
  for (int code : {1, 19, 46}) {
    CommodityAmounts column{code, {}};
    for (int k = 1; k <= 250; ++k) column.amounts.push_back(static_cast<float>(1000 * code + k));
    run.amounts.push_back(column);
  }
  area.runs = {run};
  area.totals = run.amounts;
  OpenWriter();
  std::string err;
  ASSERT_TRUE(writer_.ReplaceAll(area, &err)) << err;
  EXPECT_EQ(area, Load());
  // 46201 is 0x47347900 as a 4-byte real, 46250 0x4734AA00; the sum of
  // 1000 * code + k over k = 1..250 is 250000 * code + 31375.
  for (const char* table : {"run_amount", "totals_amount"}) {
    EXPECT_THAT(
        SqlRows(Path(), std::string("SELECT commodity, n, length(amounts), "
                                    "printf('%.17g', amount_sum), amount_min, amount_max "
                                    "FROM ") +
                            table + " ORDER BY commodity"),
        ElementsAre("1|250|1000|281375|1001.0|1250.0", "19|250|1000|4781375|19001.0|19250.0",
                    "46|250|1000|11531375|46001.0|46250.0"))
        << table;
  }
  EXPECT_THAT(SqlRows(Path(),
                      "SELECT hex(substr(amounts, 4 * 200 + 1, 4)), hex(substr(amounts, 997, 4)) "
                      "FROM run_amount WHERE commodity = 46"),
              ElementsAre("00793447|00AA3447"));
}

// A write that fails (here: every file write refused as on a full disk, at
// the commit) names the cause and leaves the record as it was; the next
// change succeeds once the disk has room again.
TEST_F(RecordWriterTest, FailedChangeLeavesTheRecordAsItWas) {
  FullDisk::Register();
  OpenOptions options;
  options.vfs = FullDisk::kVfs;
  OpenWriter(options);
  std::string err;
  ASSERT_TRUE(writer_.ReplaceAll(StartOf(sample_), &err)) << err;
  record::Run first = sample_.runs[0];
  first.added_at.reset();
  ResumeState after_run = sample_.state;
  after_run.pending_run = 1;
  ASSERT_TRUE(writer_.RecordRun(first, after_run, {}, {}, &err)) << err;
  const AreaRecord before = Load();

  const std::vector<std::pair<const char*, std::function<bool(std::string*)>>> changes = {
      {"start", [&](std::string* e) { return writer_.ReplaceAll(StartOf(sample_), e); }},
      {"run", [&](std::string* e) { return writer_.RecordRun(sample_.runs[1], {}, {}, {}, e); }},
      {"addition",
       [&](std::string* e) {
         ResumeState added = sample_.state;
         added.pending_run.reset();
         return writer_.RecordAddition(1, "T", sample_.totals, sample_.area_counts, added, {"W"},
                                       e);
       }},
  };
  for (const auto& [what, change] : changes) {
    FullDisk::failing = true;
    err.clear();
    EXPECT_FALSE(change(&err)) << what;
    FullDisk::failing = false;
    EXPECT_EQ("TRACT4.db: DISK FULL - THE AREA CANNOT BE RESUMED", err) << what;
    EXPECT_EQ(SQLITE_FULL, writer_.last_error().code) << what;
    EXPECT_EQ(before, Load()) << what;
  }
  ASSERT_TRUE(writer_.RecordRun(sample_.runs[1], sample_.state, {}, {}, &err)) << err;
  EXPECT_EQ(2u, Load().runs.size());
}

// What stands where the record should be decides the open's status; the
// line names the file and says the area cannot be resumed.
TEST(RecordWriterOpen, TheStatusNamesWhatStoodInTheWay) {
  struct Case {
    const char* what;
    std::function<void(const support::TempDir&)> make;
    WriterOpen status;
  };
  sqlite3* user = nullptr;
  const Case cases[] = {
      {"no file yet", [](const support::TempDir&) {}, WriterOpen::kOpen},
      {"a folder",
       [](const support::TempDir& d) { ASSERT_EQ(0, ::mkdir(d.File("TRACT4.db").c_str(), 0700)); },
       WriterOpen::kNotRegularFile},
      {"text, not a database",
       [](const support::TempDir& d) {
         d.Write("TRACT4.db", "MM-DD-YYYY is not a database at all, just some text of an area.");
       },
       WriterOpen::kDamaged},
      {"a database another program holds exclusively",
       [&user](const support::TempDir& d) {
         ASSERT_EQ(SQLITE_OK, sqlite3_open(d.File("TRACT4.db").c_str(), &user));
         ASSERT_EQ(SQLITE_OK, sqlite3_exec(user,
                                           "CREATE TABLE t(x); BEGIN EXCLUSIVE; "
                                           "INSERT INTO t VALUES (1)",
                                           nullptr, nullptr, nullptr));
       },
       WriterOpen::kLocked},
  };
  for (const Case& c : cases) {
    support::TempDir dir;
    c.make(dir);
    OpenOptions options;
    options.busy_timeout_ms = 50;
    RecordWriter writer;
    std::string err;
    EXPECT_EQ(c.status, writer.Open(dir.File("TRACT4.db"), "TRACT4.db", &err, options))
        << c.what << ": " << err;
    EXPECT_EQ(c.status == WriterOpen::kOpen, writer.is_open()) << c.what;
    if (c.status != WriterOpen::kOpen) {
      EXPECT_EQ(0u, err.rfind("TRACT4.db: ", 0)) << c.what << ": " << err;
      EXPECT_TRUE(err.ends_with(" - THE AREA CANNOT BE RESUMED")) << c.what << ": " << err;
    }
    writer.Close();
    if (user != nullptr) sqlite3_close(user);
    user = nullptr;
  }
}

// A user's write transaction that outlasts the busy timeout.
TEST_F(RecordWriterTest, LockHeldTooLongIsReportedAndTheNextChangeTriesAgain) {
  OpenOptions options;
  options.busy_timeout_ms = 50;
  OpenWriter(options);
  std::string err;
  ASSERT_TRUE(writer_.ReplaceAll(StartOf(sample_), &err)) << err;
  sqlite3* user = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(Path().c_str(), &user));
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(user, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
  ResumeState state = sample_.state;
  state.pending_run = 1;
  EXPECT_FALSE(writer_.RecordRun(sample_.runs[0], state, {}, {}, &err));
  EXPECT_EQ("TRACT4.db: LOCKED BY ANOTHER PROGRAM - THE AREA CANNOT BE RESUMED", err);
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(user, "COMMIT", nullptr, nullptr, nullptr));
  sqlite3_close(user);
  EXPECT_TRUE(writer_.RecordRun(sample_.runs[0], state, {}, {}, &err)) << err;
}

// Changes that would leave a record the loader refuses are not made.
TEST_F(RecordWriterTest, InconsistentChangesAreRefused) {
  OpenWriter();
  std::string err;
  ASSERT_TRUE(writer_.ReplaceAll(StartOf(sample_), &err)) << err;
  const AreaRecord before = Load();
  record::Run short_run = sample_.runs[0];
  short_run.amounts[1].amounts.pop_back();
  record::Run unordered = sample_.runs[0];
  std::swap(unordered.amounts[0], unordered.amounts[1]);
  record::Run first = sample_.runs[0];
  first.added_at.reset();
  ResumeState after_run;
  after_run.pending_run = 1;
  struct Case {
    std::function<bool(std::string*)> change;
    const char* line;
  };
  const Case cases[] = {
      {[&](std::string* e) { return writer_.RecordRun(short_run, sample_.state, {}, {}, e); },
       "TRACT4.db: commodity 19 has 2 amounts for 3 iterations - THE AREA CANNOT BE RESUMED"},
      {[&](std::string* e) { return writer_.RecordRun(unordered, sample_.state, {}, {}, e); },
       "TRACT4.db: commodity 1 is out of order - THE AREA CANNOT BE RESUMED"},
      {[&](std::string* e) { return writer_.RecordAddition(9, "T", {}, {}, sample_.state, {}, e); },
       "TRACT4.db: run 9 is not in the record - THE AREA CANNOT BE RESUMED"},
      {[&](std::string* e) { return writer_.RecordRun(sample_.runs[0], sample_.state, {}, {}, e); },
       "TRACT4.db: pending run 2 is not in the record - THE AREA CANNOT BE RESUMED"},
      // "ABD" is not the text whose digest sample_.inputs names.
      {[&](std::string* e) {
         return writer_.RecordRun(first, after_run, {{sample_.inputs[0].sha256, "ABD"}}, {}, e);
       },
       "TRACT4.db: input b5d4045c3f466fa91fe2cc6abe79232a1a57cdf104f7a26e716e0a1e2789df78 does "
       "not have that digest - THE AREA CANNOT BE RESUMED"},
  };
  for (const Case& c : cases) {
    err.clear();
    EXPECT_FALSE(c.change(&err));
    EXPECT_EQ(c.line, err);
    EXPECT_EQ(before, Load());
  }
  RecordWriter closed;
  EXPECT_FALSE(closed.RecordTotalsRenamed(&err));
  EXPECT_NE(std::string::npos, err.find("the record is not open")) << err;
}

// Where SQLite cannot share the WAL index (here the dot-file locking VFS,
// which has none), the record uses the rollback journal and works the same.
TEST_F(RecordWriterTest, RollbackJournalWhereWalCannotBeHad) {
  OpenOptions options;
  options.vfs = "unix-dotfile";
  OpenWriter(options);
  EXPECT_EQ("delete", writer_.journal_mode());
  std::string err;
  ASSERT_TRUE(writer_.ReplaceAll(sample_, &err)) << err;
  writer_.Close();
  // File format bytes 18 and 19 of the header: 1 = rollback journal, 2 = WAL.
  const std::string bytes = dir_.Read("TRACT4.db");
  ASSERT_GT(bytes.size(), 20u);
  EXPECT_EQ(1, bytes[18]);
  EXPECT_EQ(1, bytes[19]);
  AreaRecord expected = sample_;
  expected.area_counts = {{2, 0.5f, 2}, {5, 0.5f, 1}};
  EXPECT_EQ(expected, Load());

  // The default VFS has WAL while the writer holds the record; letting it go
  // switches back to the rollback journal (below, in record_file_test.cc).
  OpenWriter();
  ASSERT_TRUE(writer_.ReplaceAll(sample_, &err)) << err;
  EXPECT_EQ(2, dir_.Read("TRACT4.db")[18]);
  writer_.Close();
  EXPECT_EQ(1, dir_.Read("TRACT4.db")[18]);
}

// Typed texts keep their exact bytes; their TEXT columns are valid UTF-8
// with U+FFFD (EF BF BD) for each byte that is not.
TEST_F(RecordWriterTest, TextsThatAreNotUtf8KeepTheirBytes) {
  AreaRecord area = sample_;
  area.area.requester = "K\xC9LN";           // Latin-1
  area.area.area_name = "NORD \xE2\x82";     // a cut-off sequence
  area.runs[1].model_title = "CU \xC3\xA9";  // well formed: kept as it is
  OpenWriter();
  std::string err;
  ASSERT_TRUE(writer_.ReplaceAll(area, &err)) << err;
  area.area_counts = {{2, 0.5f, 2}, {5, 0.5f, 1}};
  EXPECT_EQ(area, Load());
  EXPECT_THAT(SqlRows(Path(),
                      "SELECT hex(requester), hex(requester_bytes), hex(area_name), "
                      "hex(area_name_bytes) FROM area"),
              ElementsAre("4BEFBFBD4C4E|4BC94C4E|4E4F524420EFBFBDEFBFBD|4E4F524420E282"));
  EXPECT_THAT(
      SqlRows(Path(), "SELECT model_title, hex(model_title_bytes) FROM run WHERE run_id = 2"),
      ElementsAre("CU \xC3\xA9|435520C3A9"));
}

// A record of format 1 (made by an earlier kestonb) is read, takes no change
// until ReplaceAll rebuilds it, and then holds what it held, in format 3.
// The counts are those of the sqlite3 shell on the fixture.
TEST_F(RecordWriterTest, AFormat1RecordTakesNoChangeUntilItIsRebuilt) {
  dir_.CopyIn(support::SourcePath("tests/testdata/record_v1/OLDFMT.db"), "TRACT4.db");
  AreaRecord old;
  std::string err;
  ASSERT_EQ(LoadStatus::kLoaded, LoadRecord(dir_.path(), "TRACT4.db", &old, &err)) << err;
  ASSERT_EQ(2u, old.runs.size());
  EXPECT_EQ(4u, old.runs[0].amounts.size());
  EXPECT_EQ(6u, old.runs[1].amounts.size());
  EXPECT_EQ(4u, old.totals.size());
  EXPECT_EQ("RECORD FORMAT 1 FIXTURE", old.area.requester);
  EXPECT_TRUE(old.inputs.empty());

  OpenWriter();
  EXPECT_EQ(1, writer_.found_version());
  const std::string refused =
      "TRACT4.db: the record is of format 1, not 3 - THE AREA CANNOT BE RESUMED";
  EXPECT_FALSE(writer_.RecordTotalsRenamed(&err));
  EXPECT_EQ(refused, err);
  EXPECT_FALSE(writer_.RecordRun(sample_.runs[0], old.state, {}, {}, &err));
  EXPECT_EQ(refused, err);
  EXPECT_THAT(SqlRows(Path(), "PRAGMA user_version"), ElementsAre("1"));

  ASSERT_TRUE(writer_.ReplaceAll(old, &err)) << err;
  EXPECT_EQ(3, writer_.found_version());
  EXPECT_EQ(old, Load());
  EXPECT_THAT(SqlRows(Path(), "PRAGMA user_version"), ElementsAre("3"));
  EXPECT_THAT(SqlRows(Path(), "PRAGMA foreign_key_check"), ElementsAre());
  EXPECT_THAT(SqlRows(Path(), "SELECT count(*), sum(n) FROM run_amount"), ElementsAre("10|250"));
  ASSERT_TRUE(writer_.RecordTotalsRenamed(&err)) << err;
}

// Format 2 (tests/testdata/record_v2) likewise: read whole, its inputs kept,
// rebuilt as format 3 with the same contents; an area of format 2 is an area
// whose plan was synced.
TEST_F(RecordWriterTest, AFormat2RecordIsRebuiltAsFormat3WithTheSameContents) {
  dir_.CopyIn(support::SourcePath("tests/testdata/record_v2/FMTTWO.db"), "TRACT4.db");
  AreaRecord old;
  std::string err;
  ASSERT_EQ(LoadStatus::kLoaded, LoadRecord(dir_.path(), "TRACT4.db", &old, &err)) << err;
  ASSERT_EQ(2u, old.runs.size());
  EXPECT_EQ("RECORD FORMAT 2 FIXTURE", old.area.requester);
  EXPECT_EQ(5u, old.inputs.size());

  OpenWriter();
  EXPECT_EQ(2, writer_.found_version());
  EXPECT_FALSE(writer_.RecordTotalsRenamed(&err));
  EXPECT_EQ("TRACT4.db: the record is of format 2, not 3 - THE AREA CANNOT BE RESUMED", err);
  ASSERT_TRUE(writer_.ReplaceAll(old, &err)) << err;
  EXPECT_EQ(old, Load());
  EXPECT_THAT(SqlRows(Path(), "PRAGMA user_version"), ElementsAre("3"));
  EXPECT_THAT(SqlRows(Path(), "SELECT kind FROM area"), ElementsAre("area"));
  EXPECT_THAT(SqlRows(Path(), "SELECT unsynced_plan FROM resume_state"), ElementsAre("0"));
  EXPECT_THAT(SqlRows(Path(), "PRAGMA foreign_key_check"), ElementsAre());
}

// Starting again over a file that holds other objects (a newer format's
// table, a user's view and trigger) leaves the record's tables alone.
TEST_F(RecordWriterTest, ReplaceAllLeavesOnlyTheRecordsOwnSchema) {
  OpenWriter();
  std::string err;
  ASSERT_TRUE(writer_.ReplaceAll(sample_, &err)) << err;
  ExecSql(Path(),
          "CREATE TABLE \"later \"\"table\"\"\" (x); CREATE VIEW v AS SELECT * FROM run; "
          "CREATE TRIGGER t AFTER INSERT ON warning BEGIN DELETE FROM warning; END;");
  ASSERT_TRUE(writer_.ReplaceAll(sample_, &err)) << err;
  EXPECT_THAT(
      SqlRows(Path(),
              "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_schema "
              "WHERE type IN ('table', 'view', 'trigger') ORDER BY name)"),
      ElementsAre("area area_count commodity economic_amount economic_factor "
                  "economic_index economic_price economic_scenario economic_scope "
                  "input_file resume_state run run_amount run_count totals_amount warning"));
  AreaRecord expected = sample_;
  expected.area_counts = {{2, 0.5f, 2}, {5, 0.5f, 1}};
  EXPECT_EQ(expected, Load());
}

}  // namespace
}  // namespace record
