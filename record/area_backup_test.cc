#include "record/area_backup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "record/test_record.h"
#include "tests/support/temp_dir.h"

namespace record {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> Listing(const support::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A record with one row, made with plain SQL and left in WAL mode.
void MakeRecord(const std::string& path, const std::string& requester) {
  ExecSql(path,
          "PRAGMA journal_mode=WAL; CREATE TABLE area (requester TEXT);"
          "INSERT INTO area VALUES ('" +
              requester + "')");
}

TEST(AreaBackup, EveryFileOfTheAreaUnderTheNextNumber) {
  support::TempDir dir;
  dir.Write("TRACT4", "main file\r\n");
  dir.Write("TRACT4.TOT", std::string(184 * 4, '\0'));
  dir.Write("TRACT4.PRT", "totals printout\r\n");
  dir.Write("TRACT4.21", "model 21\r\n");
  dir.Write("TRACT4.7", "model 7\r\n");
  MakeRecord(dir.File("TRACT4.db"), "J. SMITH");
  // Earlier backups, one of a printout that is gone; the highest is 3.
  dir.Write("TRACT4.TOT.~1~", "old");
  dir.Write("TRACT4.~3~", "old");
  dir.Write("TRACT4.9.~2~", "old");
  // Not the area's, or not its backed-up files.
  dir.Write("TRACT4.SCR", "scratch");
  dir.Write("TRACT4.lck", "");
  dir.Write("TRACT44.TOT.~8~", "other area");
  dir.Write("TRACT4.SCR.~9~", "not counted");
  const std::vector<std::string> before = Listing(dir);

  EXPECT_THAT(
      AreaFilesToBackUp(dir.path(), "TRACT4"),
      ElementsAre("TRACT4", "TRACT4.TOT", "TRACT4.PRT", "TRACT4.7", "TRACT4.21", "TRACT4.db"));
  int number = 0;
  std::string error;
  ASSERT_TRUE(BackUpArea(dir.path(), "TRACT4", &number, &error)) << error;
  EXPECT_EQ(4, number);
  EXPECT_EQ("EARLIER AREA TRACT4 KEPT AS BACKUP ~4~", BackupLine("TRACT4", number));

  std::vector<std::string> expected = before;
  for (const char* name : {"TRACT4.~4~", "TRACT4.TOT.~4~", "TRACT4.PRT.~4~", "TRACT4.21.~4~",
                           "TRACT4.7.~4~", "TRACT4.db.~4~"}) {
    expected.push_back(name);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, Listing(dir));  // no temporary file left, originals all there
  for (const char* name : {"TRACT4", "TRACT4.TOT", "TRACT4.PRT", "TRACT4.21", "TRACT4.7"}) {
    EXPECT_EQ(dir.Read(name), dir.Read(std::string(name) + ".~4~")) << name;
  }
  EXPECT_THAT(SqlRows(dir.File("TRACT4.db.~4~"), "SELECT requester FROM area"),
              testing::ElementsAre("J. SMITH"));
  EXPECT_THAT(SqlRows(dir.File("TRACT4.db"), "SELECT requester FROM area"),
              testing::ElementsAre("J. SMITH"));

  // The next backup takes the next number.
  ASSERT_TRUE(BackUpArea(dir.path(), "TRACT4", &number, &error)) << error;
  EXPECT_EQ(5, number);
}

// Numbers as `cp --backup=numbered` gives them for one file (checked by hand
// with GNU cp: "~01~" and "~0~" are not counted, nor "~x~"), the highest over
// all files of the area.
TEST(AreaBackup, NumberingOfEarlierBackups) {
  struct Case {
    std::vector<const char*> names;
    int next;
  };
  const Case cases[] = {
      {{}, 1},
      {{"A.TOT.~1~", "A.TOT.~7~"}, 8},
      {{"A.TOT.~01~"}, 1},
      {{"A.TOT.~0~"}, 1},
      {{"A.TOT.~3~", "A.TOT.~x~", "A.TOT.~4x~"}, 4},
      {{"A.~2~", "A.PRT.~5~", "A.db.~3~"}, 6},
      {{"A.12.~9~"}, 10},
      {{"A.TOT.~12~.~3~"}, 1},  // a backup of no file of the area
      {{"a.TOT.~5~", "AB.~5~", "A.SCR.~5~", "A.db-wal.~5~"}, 1},
      {{"A.TOT.~1234567890~", "A.TOT.~2~"}, 3},  // ten digits: never reached
  };
  for (const Case& c : cases) {
    support::TempDir dir;
    for (const char* name : c.names) dir.Write(name, "x");
    EXPECT_EQ(c.next, NextBackupNumber(dir.path(), "A")) << (c.names.empty() ? "" : c.names[0]);
  }
}

TEST(AreaBackup, AnAreaWithoutFilesNeedsNone) {
  support::TempDir dir;
  dir.Write("OTHER.TOT", "x");
  int number = -1;
  std::string error;
  ASSERT_TRUE(BackUpArea(dir.path(), "TRACT4", &number, &error)) << error;
  EXPECT_EQ(0, number);
  EXPECT_THAT(Listing(dir), ElementsAre("OTHER.TOT"));
}

// Each backup has the permission bits of its original, whatever they are
// and whatever the umask (the temporary copies start as 0600).
TEST(AreaBackup, BackupsKeepTheModeOfTheirOriginals) {
  struct Case {
    const char* name;
    std::filesystem::perms mode;
  };
  using P = std::filesystem::perms;
  const Case cases[] = {
      {"TRACT4", P::owner_read | P::owner_write | P::group_read | P::others_read},  // 0644
      {"TRACT4.TOT", P::owner_read | P::owner_write | P::group_read},               // 0640
      {"TRACT4.PRT", P::owner_read | P::group_read | P::group_write},               // 0460
      {"TRACT4.7", P::owner_all | P::group_read | P::group_exec},                   // 0750
      {"TRACT4.db", P::owner_read | P::owner_write | P::others_read},               // 0604
  };
  support::TempDir dir;
  for (const Case& c : cases) {
    if (std::string(c.name) == "TRACT4.db") {
      MakeRecord(dir.File(c.name), "J. SMITH");
    } else {
      dir.Write(c.name, std::string(c.name) + "\r\n");
    }
    std::filesystem::permissions(dir.File(c.name), c.mode);
  }
  int number = 0;
  std::string error;
  ASSERT_TRUE(BackUpArea(dir.path(), "TRACT4", &number, &error)) << error;
  ASSERT_EQ(1, number);
  for (const Case& c : cases) {
    const std::string backup = dir.File(std::string(c.name) + ".~1~");
    EXPECT_EQ(c.mode, std::filesystem::status(backup).permissions() & P::mask) << c.name;
    EXPECT_EQ(c.mode, std::filesystem::status(dir.File(c.name)).permissions() & P::mask) << c.name;
  }
}

// A record that cannot be copied stops the backup after the other files were
// copied to temporary names: none of them stays.
TEST(AreaBackup, AFailedCopyLeavesNothingBehind) {
  support::TempDir dir;
  dir.Write("TRACT4", "main file\r\n");
  dir.Write("TRACT4.TOT", std::string(184 * 2, '\0'));
  dir.Write("TRACT4.db", "this is not a database at all, only text of the same length");
  dir.Write("TRACT4.TOT.~2~", "old");
  const std::vector<std::string> before = Listing(dir);
  int number = -1;
  std::string error;
  EXPECT_FALSE(BackUpArea(dir.path(), "TRACT4", &number, &error));
  EXPECT_EQ("TRACT4.db: CANNOT BE BACKED UP (file is not a database)", error);
  EXPECT_EQ(before, Listing(dir));
}

// The record alone, before a writer rebuilds it in a newer format: the next
// number of the area's backup sets, the area's other files untouched.
TEST(AreaBackup, TheRecordAloneTakesTheNextNumber) {
  support::TempDir dir;
  dir.Write("TRACT4", "main file\r\n");
  dir.Write("TRACT4.PRT.~4~", "old");
  MakeRecord(dir.File("TRACT4.db"), "J. SMITH");
  ASSERT_EQ(0, ::chmod(dir.File("TRACT4.db").c_str(), 0640));
  int number = -1;
  std::string error;
  ASSERT_TRUE(BackUpRecord(dir.path(), "TRACT4", "TRACT4.db", &number, &error)) << error;
  EXPECT_EQ(5, number);
  // The backup keeps the mode of the record, as option 1's backups do.
  struct stat st;
  ASSERT_EQ(0, ::stat(dir.File("TRACT4.db.~5~").c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 0777);
  EXPECT_THAT(SqlRows(dir.File("TRACT4.db.~5~"), "SELECT requester FROM area"),
              ::testing::ElementsAre("J. SMITH"));
  EXPECT_FALSE(dir.Exists("TRACT4.~5~"));

  dir.Write("OTHER.db", "this is not a database at all, only text of the same length");
  const std::vector<std::string> before = Listing(dir);
  EXPECT_FALSE(BackUpRecord(dir.path(), "OTHER", "OTHER.db", &number, &error));
  EXPECT_EQ("OTHER.db: CANNOT BE BACKED UP (file is not a database)", error);
  EXPECT_EQ(before, Listing(dir));
}

}  // namespace
}  // namespace record
