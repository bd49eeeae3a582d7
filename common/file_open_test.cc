/*
 * Checks name lookup and whole-file reading against real files in a temporary folder. The cases go
 * from FindFile alone, through ReadWholeFile with its error lines, to ReadFileAt on inputs that
 * are not regular files. Each test makes its own folder, so none depends on what another wrote.
 */
#include "common/file_open.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace common {
namespace {

// The two names differ only in case, so the temporary folder must be on a file system that keeps
// them apart.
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
  ASSERT_EQ(OpenStatus::kOk, ReadWholeFile(dir.path(), "TNTABLE.DAT", contents, &error));
  EXPECT_EQ("1,2\r\n", contents);
  EXPECT_EQ(OpenStatus::kNotFound, ReadWholeFile(dir.path(), "77.DEF", contents, &error));
  EXPECT_EQ("77.DEF: FILE NOT FOUND", error);
  // Neither "a.par" nor "A.Par" is the exact name, and both match it without regard to case, so no
  // choice is made.
  EXPECT_EQ(OpenStatus::kAmbiguous, ReadWholeFile(dir.path(), "A.PAR", contents, &error));
  EXPECT_EQ("A.PAR: SEVERAL FILES MATCH WITHOUT REGARD TO CASE", error);
}

// Inputs that are not regular files are refused at once: a FIFO without a
// writer would otherwise block the read for good.
TEST(ReadFileAt, OnlyRegularFilesAreRead) {
  support::TempDir dir;
  ASSERT_EQ(0, ::mkfifo(dir.File("MOD17.PAR").c_str(), 0644));
  ::mkdir(dir.File("folder").c_str(), 0755);
  std::string contents, error;
  for (const auto& [path, name] :
       std::vector<std::pair<std::string, std::string>>{{dir.File("MOD17.PAR"), "MOD17.PAR"},
                                                        {dir.File("folder"), "folder"},
                                                        {"/dev/null", "NULL.PAR"}}) {
    EXPECT_EQ(OpenStatus::kNotRegular, ReadFileAt(path, name, contents, &error)) << name;
    EXPECT_EQ(name + ": NOT A REGULAR FILE", error);
  }
  // The lower-case name reaches the FIFO through the case scan, yet the error line repeats the
  // spelling asked for, not the one on disk.
  EXPECT_EQ(OpenStatus::kNotRegular, ReadWholeFile(dir.path(), "mod17.par", contents, &error));
  EXPECT_EQ("mod17.par: NOT A REGULAR FILE", error);
  EXPECT_EQ(OpenStatus::kNotFound, ReadFileAt(dir.File("none"), "none", contents, &error));
  EXPECT_EQ("none: FILE NOT FOUND", error);
}

}  // namespace
}  // namespace common
