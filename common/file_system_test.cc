/*
 * Runs the POSIX file system against real temporary folders. The tests follow a write from staging
 * to commit or drop, then the one-call form, then reading, removing and the existence and
 * read-only checks. Listing the folder after a step shows whether a temporary file stayed behind.
 * All tests use the shared PosixFiles() object and leave its sync setting alone.
 */
#include "common/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "common/atomic_file.h"
#include "tests/support/temp_dir.h"

namespace common {
namespace {

// List promises no order, so names are sorted before they are compared by position.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// A staged file waits beside its target under a temporary name; the target
// changes only with the commit, and a staged file dropped leaves nothing.
TEST(PosixFileSystemTest, StagedFilesReplaceTheTargetOnlyWhenCommitted) {
  support::TempDir dir;
  PosixFileSystem& fs = PosixFiles();
  dir.Write("A.TOT", "old");
  std::string cause;
  std::unique_ptr<StagedWrite> staged = fs.Stage(dir.File("A.TOT"), "new", &cause);
  ASSERT_NE(nullptr, staged) << cause;
  const std::vector<std::string> names = Sorted(fs.List(dir.path()));
  ASSERT_EQ(2u, names.size());
  // This position holds only while the temporary name sorts before "A.TOT".
  EXPECT_TRUE(IsTemporaryName(names[0], "A.TOT")) << names[0];
  EXPECT_EQ("A.TOT", names[1]);
  EXPECT_EQ("old", dir.Read("A.TOT"));
  ASSERT_TRUE(staged->Commit());
  EXPECT_EQ("new", dir.Read("A.TOT"));
  EXPECT_EQ(std::vector<std::string>{"A.TOT"}, fs.List(dir.path()));

  // The reset destroys the staged write without a commit, which must remove its temporary file.
  fs.Stage(dir.File("A.TOT"), "dropped", &cause).reset();
  EXPECT_EQ("new", dir.Read("A.TOT"));
  EXPECT_EQ(std::vector<std::string>{"A.TOT"}, fs.List(dir.path()));

  ASSERT_TRUE(fs.WriteWhole(dir.File("A.PRT"), "printout", &cause)) << cause;
  EXPECT_EQ("printout", dir.Read("A.PRT"));
}

TEST(PosixFileSystemTest, WriteWholeReplacesWholeAndLeavesNoTemporaryFile) {
  support::TempDir dir;
  PosixFileSystem& fs = PosixFiles();
  dir.Write("MOD.PAR", "old contents");
  std::string cause;
  ASSERT_TRUE(fs.WriteWhole(dir.File("MOD.PAR"), "new\r\n", &cause)) << cause;
  EXPECT_EQ("new\r\n", dir.Read("MOD.PAR"));
  EXPECT_EQ(std::vector<std::string>{"MOD.PAR"}, fs.List(dir.path()));
  // A file that cannot be created leaves what was there.
  ::mkdir(dir.File("REP.PRT").c_str(), 0755);
  // A folder already stands at the target's name, and a file cannot be renamed over a folder.
  EXPECT_FALSE(fs.WriteWhole(dir.File("REP.PRT"), "x", &cause));
  EXPECT_EQ("CANNOT BE WRITTEN", cause);
  EXPECT_FALSE(fs.WriteWhole(dir.File("no/such/folder.txt"), "x", &cause));
  EXPECT_EQ("CANNOT BE WRITTEN", cause);
  ::rmdir(dir.File("REP.PRT").c_str());
  // With the blocking folder gone, a single remaining entry proves that neither failed write left
  // a temporary file.
  EXPECT_EQ(std::vector<std::string>{"MOD.PAR"}, fs.List(dir.path()));
}

TEST(PosixFileSystemTest, ReadsRemovesAndTellsWhatExists) {
  support::TempDir dir;
  PosixFileSystem& fs = PosixFiles();
  std::string contents, error;
  EXPECT_EQ(OpenStatus::kNotFound, fs.ReadWhole(dir.File("A.SCR"), "A.SCR", contents, &error));
  EXPECT_EQ("A.SCR: FILE NOT FOUND", error);
  EXPECT_FALSE(fs.Exists(dir.File("A.SCR")));
  EXPECT_FALSE(fs.Remove(dir.File("A.SCR")));

  // The explicit length of 3 keeps the zero byte and the "b" after it; built from the literal
  // alone, the string would end after "a".
  dir.Write("A.SCR", std::string("a\0b", 3));
  EXPECT_TRUE(fs.Exists(dir.File("A.SCR")));
  ASSERT_EQ(OpenStatus::kOk, fs.ReadWhole(dir.File("A.SCR"), "A.SCR", contents, &error));
  EXPECT_EQ(std::string("a\0b", 3), contents);
  EXPECT_FALSE(fs.IsMadeReadOnly(dir.File("A.SCR")));
  ASSERT_EQ(0, ::chmod(dir.File("A.SCR").c_str(), 0444));
  EXPECT_TRUE(fs.IsMadeReadOnly(dir.File("A.SCR")));
  // Removal still succeeds on the read-only file, because POSIX asks for write permission on the
  // folder, not on the file.
  EXPECT_TRUE(fs.Remove(dir.File("A.SCR")));
  EXPECT_FALSE(fs.Exists(dir.File("A.SCR")));

  // A folder that does not exist cannot take a new file.
  std::string cause;
  EXPECT_EQ(nullptr, fs.Stage(dir.File("none/A.TOT"), "x", &cause));
  EXPECT_EQ("CANNOT BE WRITTEN", cause);
}

}  // namespace
}  // namespace common
