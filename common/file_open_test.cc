#include "common/file_open.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace common {
namespace {

TEST(FindFile, ExactNameWinsOverCaseVariants) {
  support::TempDir dir;
  dir.Write("Model.DEF", "a");
  dir.Write("MODEL.DEF", "b");
  std::string path;
  ASSERT_EQ(OpenStatus::kOk, FindFile(dir.path(), "MODEL.DEF", path));
  EXPECT_EQ(dir.File("MODEL.DEF"), path);
}

TEST(FindFile, SingleCaseInsensitiveMatchInTheNamesFolder) {
  support::TempDir dir;
  ::mkdir(dir.File("sub").c_str(), 0755);
  dir.Write("sub/gt77.dat", "x");
  std::string path;
  ASSERT_EQ(OpenStatus::kOk, FindFile(dir.path(), "sub/GT77.DAT", path));
  EXPECT_EQ(dir.File("sub/gt77.dat"), path);
  // Only the last component ignores case.
  EXPECT_EQ(OpenStatus::kNotFound, FindFile(dir.path(), "SUB/GT77.DAT", path));
}

TEST(ReadWholeFile, MessagesNameTheFileAsGiven) {
  support::TempDir dir;
  dir.Write("tntable.dat", "1,2\r\n");
  dir.Write("a.par", "1");
  dir.Write("A.Par", "2");
  std::string contents, error;
  ASSERT_EQ(OpenStatus::kOk, ReadWholeFile(dir.path(), "TNTABLE.DAT", contents, error));
  EXPECT_EQ("1,2\r\n", contents);
  EXPECT_EQ(OpenStatus::kNotFound, ReadWholeFile(dir.path(), "77.DEF", contents, error));
  EXPECT_EQ("77.DEF: FILE NOT FOUND", error);
  EXPECT_EQ(OpenStatus::kAmbiguous, ReadWholeFile(dir.path(), "A.PAR", contents, error));
  EXPECT_EQ("A.PAR: SEVERAL FILES MATCH WITHOUT REGARD TO CASE", error);
  ::mkdir(dir.File("folder").c_str(), 0755);
  EXPECT_EQ(OpenStatus::kUnreadable, ReadWholeFile(dir.path(), "folder", contents, error));
  EXPECT_EQ("folder: CANNOT BE READ", error);
}

TEST(WriteFileAtomically, ReplacesWholeAndLeavesNoTemporaryFile) {
  support::TempDir dir;
  dir.Write("MOD.PAR", "old contents");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(dir.File("MOD.PAR"), "new\r\n", error)) << error;
  EXPECT_EQ("new\r\n", dir.Read("MOD.PAR"));
  std::string path;
  EXPECT_EQ(OpenStatus::kNotFound, FindFile(dir.path(), ".MOD.PAR.XXXXXX", path));
  // A file that cannot be created leaves what was there.
  ::mkdir(dir.File("REP.PRT").c_str(), 0755);
  EXPECT_FALSE(WriteFileAtomically(dir.File("REP.PRT"), "x", error));
  EXPECT_EQ(dir.File("REP.PRT") + ": CANNOT BE WRITTEN", error);
  EXPECT_FALSE(WriteFileAtomically(dir.File("no/such/folder.txt"), "x", error));
}

TEST(WriteTemporary, OldFileStaysUntilCommitted) {
  support::TempDir dir;
  dir.Write("MOD.PAR", "old");
  std::string temp;
  ASSERT_TRUE(WriteTemporary(dir.File("MOD.PAR"), "new", temp));
  EXPECT_EQ("old", dir.Read("MOD.PAR"));
  EXPECT_EQ(dir.path() + "/.MOD.PAR.", temp.substr(0, temp.size() - 6));
  ASSERT_TRUE(CommitTemporary(temp, dir.File("MOD.PAR")));
  EXPECT_EQ("new", dir.Read("MOD.PAR"));
  EXPECT_FALSE(dir.Exists(temp.substr(dir.path().size() + 1)));
  // A rename that fails removes the temporary file and keeps the target.
  ::mkdir(dir.File("REP.PRT").c_str(), 0755);
  ::mkdir(dir.File("REP.PRT/inside").c_str(), 0755);
  ASSERT_TRUE(WriteTemporary(dir.File("REP.PRT"), "x", temp));
  EXPECT_FALSE(CommitTemporary(temp, dir.File("REP.PRT")));
  EXPECT_FALSE(dir.Exists(temp.substr(dir.path().size() + 1)));
  EXPECT_TRUE(dir.Exists("REP.PRT/inside"));
}

}  // namespace
}  // namespace common
