#include "record/record_file.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "record/record_loader.h"
#include "record/record_writer.h"
#include "record/test_cut_off_write.h"
#include "record/test_record.h"
#include "tests/support/run_program.h"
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
  ASSERT_EQ(WriterOpen::kOpen, writer.Open(dir.File("TRACT4.db"), "TRACT4.db", &err)) << err;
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
  EXPECT_THAT(SqlRows(dir.File("COPY.db"), "PRAGMA user_version"), ElementsAre("3"));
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
  // The target is checked before the source is opened, so it is the taken name that refuses this
  // call.
  EXPECT_FALSE(CopyRecord(dir.File("TRACT4.db"), dir.File("TAKEN.db"), &e));
  EXPECT_EQ("kept", dir.Read("TAKEN.db"));
  // With the target free, the source is opened; SQLite notices the foreign bytes only when it
  // first reads the file.
  EXPECT_FALSE(CopyRecord(dir.File("TRACT4.db"), dir.File("COPY.db"), &e));
  EXPECT_EQ("file is not a database", e.message);
  EXPECT_FALSE(dir.Exists("COPY.db"));
  EXPECT_EQ("not a database, but the user's bytes", dir.Read("TRACT4.db"));
}

// Bytes 18 and 19 of the header: 1 for the rollback journal, 2 for WAL.
int HeaderMode(const support::TempDir& dir) { return dir.Read("TRACT4.db")[18]; }

using Files = std::map<std::string, std::string>;

void WriteSample(const support::TempDir& dir) {
  RecordWriter writer;
  std::string err;
  ASSERT_EQ(WriterOpen::kOpen, writer.Open(dir.File("TRACT4.db"), "TRACT4.db", &err)) << err;
  ASSERT_TRUE(writer.ReplaceAll(SampleRecord(), &err)) << err;
}

// A writer keeps WAL while it holds the record and switches back to the
// rollback journal when it lets go, so that the record at rest is one file;
// with another connection open the switch is left, silently, to the next
// writer's release.
TEST(ReleaseRecord, TheRecordAtRestIsOneFileInTheRollbackJournal) {
  support::TempDir dir;
  {
    RecordWriter writer;
    std::string err;
    ASSERT_EQ(WriterOpen::kOpen, writer.Open(dir.File("TRACT4.db"), "TRACT4.db", &err)) << err;
    ASSERT_TRUE(writer.ReplaceAll(SampleRecord(), &err)) << err;
    EXPECT_EQ(2, HeaderMode(dir));
    writer.Close();
  }
  EXPECT_EQ(1, HeaderMode(dir));
  EXPECT_THAT(SqlRows(dir.File("TRACT4.db"), "SELECT run_id FROM run ORDER BY run_id"),
              ElementsAre("1", "2"));
  Files files = support::FilesIn(dir.path());
  ASSERT_EQ(1u, files.size());
  EXPECT_EQ("TRACT4.db", files.begin()->first);

  sqlite3* reader = nullptr;
  {
    RecordWriter writer;  // released by its destructor, with a reader open
    std::string err;
    ASSERT_EQ(WriterOpen::kOpen, writer.Open(dir.File("TRACT4.db"), "TRACT4.db", &err)) << err;
    ASSERT_TRUE(writer.ReplaceAll(SampleRecord(), &err)) << err;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.File("TRACT4.db").c_str(), &reader));
    ASSERT_EQ(SQLITE_OK,
              sqlite3_exec(reader, "SELECT count(*) FROM run", nullptr, nullptr, nullptr));
  }
  EXPECT_EQ(2, HeaderMode(dir));
  sqlite3_close(reader);
  WriteSample(dir);  // the next writer's release switches
  EXPECT_EQ(1, HeaderMode(dir));
  EXPECT_EQ(1u, support::FilesIn(dir.path()).size());
}

// A child that holds the area lock "TRACT4.lck" as a running kestonb does,
// until the object goes.
class LockHolder {
 public:
  explicit LockHolder(const std::string& lock_path) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(release_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT, 0666);
      flock fl{};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      const char ok = fd >= 0 && ::fcntl(fd, F_SETLK, &fl) == 0 ? 'y' : 'n';
      (void)!::write(ready[1], &ok, 1);
      ::close(release_[1]);  // so that the parent's close ends the read
      char c;
      (void)!::read(release_[0], &c, 1);
      ::_exit(0);
    }
    ::close(release_[0]);
    release_[0] = -1;
    char ok = 'n';
    (void)!::read(ready[0], &ok, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    held_ = ok == 'y';
  }
  ~LockHolder() {
    if (release_[1] >= 0) ::close(release_[1]);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  bool held() const { return held_; }

 private:
  int release_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool held_ = false;
};

// The names in a folder.
std::vector<std::string> Listing(const support::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : support::FilesIn(dir.path())) names.push_back(name);
  return names;
}

// What a reader meets: it reads, or refuses with the real cause; either way
// the folder lists the same files and the record's bytes are as they were
// (no -wal or -shm made; SQLite's readers do mark a -shm that is there).
TEST(OpenForReading, ReadsOrRefusesAndNeverChangesTheFolder) {
  const std::string kNeedsResume =
      "TRACT4.db: THE RECORD NEEDS kestonb --resume TRACT4 IN A WRITABLE FOLDER";
  struct Case {
    const char* what;
    std::function<void(support::TempDir&)> make;
    const char* refusal;  // null: read
    LoadStatus status;
    bool lock_held = false;
  };
  const auto to_wal = [](support::TempDir& d) {
    // WAL in the header, no -wal or -shm: as a writer that could not switch
    // leaves it once the last connection has closed.
    EXPECT_THAT(SqlRows(d.File("TRACT4.db"), "SELECT 1"), ElementsAre("1"));
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(d.File("TRACT4.db").c_str(), &db));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr));
    sqlite3_close(db);
    ASSERT_EQ(2, HeaderMode(d));
  };
  const Case cases[] = {
      {"rollback journal at rest", [](support::TempDir&) {}, nullptr, LoadStatus::kLoaded},
      {"WAL at rest", to_wal, nullptr, LoadStatus::kLoaded},
      {"WAL at rest, a kestonb holding the area", to_wal, "TRACT4.db: LOCKED BY ANOTHER PROGRAM",
       LoadStatus::kLocked, true},
      {"hot rollback journal",
       [](support::TempDir& d) {
         ASSERT_TRUE(MakeCutOffWrite(d.File("TRACT4.db"), CutOff::kJournal));
       },
       kNeedsResume.c_str(), LoadStatus::kNeedsResume},
      {"WAL with data and -shm, as a killed writer leaves them",
       [](support::TempDir& d) { ASSERT_TRUE(MakeCutOffWrite(d.File("TRACT4.db"), CutOff::kWal)); },
       nullptr, LoadStatus::kLoaded},
      {"WAL with data, no -shm",
       [](support::TempDir& d) {
         ASSERT_TRUE(MakeCutOffWrite(d.File("TRACT4.db"), CutOff::kWal));
         ASSERT_EQ(0, ::unlink(d.File("TRACT4.db-shm").c_str()));
       },
       kNeedsResume.c_str(), LoadStatus::kNeedsResume},
  };
  for (const Case& c : cases) {
    support::TempDir dir;
    WriteSample(dir);
    c.make(dir);
    const LockHolder lock(dir.File("TRACT4.lck"));
    if (!c.lock_held) ::unlink(dir.File("TRACT4.lck").c_str());  // not held: a stale name
    ASSERT_EQ(c.lock_held, lock.held() && dir.Exists("TRACT4.lck")) << c.what;
    const std::vector<std::string> before = Listing(dir);
    const std::string bytes = dir.Read("TRACT4.db");
    AreaRecord record;
    std::string err;
    const LoadStatus status = LoadRecord(dir.path(), "TRACT4.db", &record, &err);
    EXPECT_EQ(c.status, status) << c.what << ": " << err;
    if (c.refusal == nullptr) {
      EXPECT_EQ(SampleRecord().runs.size(), record.runs.size()) << c.what;
    } else {
      EXPECT_EQ(c.refusal, err) << c.what;
    }
    EXPECT_EQ(before, Listing(dir)) << c.what;
    EXPECT_TRUE(bytes == dir.Read("TRACT4.db")) << c.what;
  }
}

TEST(NeedsResumeLine, NamesTheShortNameWithoutTheFolder) {
  EXPECT_EQ("TRACT4.db: THE RECORD NEEDS kestonb --resume TRACT4 IN A WRITABLE FOLDER",
            NeedsResumeLine("TRACT4.db"));
  EXPECT_EQ("arch/2026/A.db: THE RECORD NEEDS kestonb --resume A IN A WRITABLE FOLDER",
            NeedsResumeLine("arch/2026/A.db"));
}

// kestonb rolls back what a killed writer left with a writable open, and
// lets the record go as one file in the rollback journal; the committed
// change in -wal is kept, the uncommitted transaction undone.
TEST(RecoverCutOffWrite, RollsBackOrRecoversAndLeavesOneFile) {
  for (const CutOff kind : {CutOff::kJournal, CutOff::kWal}) {
    support::TempDir dir;
    WriteSample(dir);
    ASSERT_TRUE(MakeCutOffWrite(dir.File("TRACT4.db"), kind));
    SqlError e;
    ASSERT_TRUE(RecoverCutOffWrite(dir.File("TRACT4.db"), &e)) << e.message;
    EXPECT_EQ(1, HeaderMode(dir));
    EXPECT_EQ(1u, support::FilesIn(dir.path()).size());
    EXPECT_THAT(
        SqlRows(dir.File("TRACT4.db"), "SELECT count(*) FROM warning WHERE message = 'cut off'"),
        ElementsAre(kind == CutOff::kWal ? "1" : "0"));
    AreaRecord record;
    std::string err;
    EXPECT_EQ(LoadStatus::kLoaded, LoadRecord(dir.path(), "TRACT4.db", &record, &err)) << err;
  }
  // A load asked to finish the cut-off write does so first, then reads.
  for (const CutOff kind : {CutOff::kJournal, CutOff::kWal}) {
    support::TempDir dir;
    WriteSample(dir);
    ASSERT_TRUE(MakeCutOffWrite(dir.File("TRACT4.db"), kind));
    if (kind == CutOff::kWal) {
      ASSERT_EQ(0, ::unlink(dir.File("TRACT4.db-shm").c_str()));
    }
    OpenOptions options;
    options.recover_cut_off_write = true;
    AreaRecord record;
    std::string err;
    EXPECT_EQ(LoadStatus::kLoaded,
              LoadRecord(dir.path(), "TRACT4.db", &record, &err, nullptr, options))
        << err;
    EXPECT_EQ(1u, support::FilesIn(dir.path()).size());
  }
  // A record with nothing to finish is not opened at all.
  support::TempDir dir;
  dir.Write("TRACT4.db", "not a database");
  SqlError e;
  EXPECT_TRUE(RecoverCutOffWrite(dir.File("TRACT4.db"), &e));
}

}  // namespace
}  // namespace record

namespace record {
namespace {

// The synchronous setting a writer's open leaves (1 NORMAL, 2 FULL).
std::int64_t Synchronous(Database& db) {
  Statement stmt;
  SqlError e;
  EXPECT_TRUE(stmt.Prepare(db.get(), "PRAGMA synchronous", &e)) << e.message;
  EXPECT_EQ(Statement::Step::kRow, stmt.Next(&e)) << e.message;
  return stmt.ColumnInt(0);
}

// Only a new record in WAL mode may go unsynced: a record with contents, or
// one in a rollback journal (where NORMAL could tear it), is synced at every
// commit whatever the writer asks.
TEST(OpenForWriting, ANewRecordAloneGoesUnsyncedInWal) {
  struct Case {
    const char* contents;  ///< null: no file
    const char* vfs;
    const char* mode;
    std::int64_t synchronous;
  } cases[] = {
      {nullptr, nullptr, "wal", 1},
      {"", nullptr, "wal", 1},
      {nullptr, "unix-dotfile", "delete", 2},
      {"sample", nullptr, "wal", 2},
  };
  for (const Case& c : cases) {
    support::TempDir dir;
    const std::string path = dir.File("TRACT4.db");
    if (c.contents != nullptr && std::string(c.contents) == "sample") {
      RecordWriter writer;
      std::string err;
      ASSERT_EQ(WriterOpen::kOpen, writer.Open(path, "TRACT4.db", &err)) << err;
      ASSERT_TRUE(writer.ReplaceAll(SampleRecord(), &err)) << err;
    } else if (c.contents != nullptr) {
      dir.Write("TRACT4.db", c.contents);
    }
    OpenOptions options;
    options.vfs = c.vfs;
    options.new_record_unsynced = true;
    Database db;
    std::string mode;
    SqlError e;
    ASSERT_TRUE(OpenForWriting(path, options, &db, &mode, &e)) << e.message;
    EXPECT_EQ(c.mode, mode) << (c.contents ? c.contents : "no file");
    EXPECT_EQ(c.synchronous, Synchronous(db)) << (c.contents ? c.contents : "no file");
    options.new_record_unsynced = false;
    Database again;
    ASSERT_TRUE(OpenForWriting(dir.File("OTHER.db"), options, &again, &mode, &e)) << e.message;
    EXPECT_EQ(2, Synchronous(again));
  }
}

}  // namespace
}  // namespace record
