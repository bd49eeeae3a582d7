#include "common/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace common {
namespace {

// The comparisons below count on name order and on subfolders being left out, so folders are
// checked with Exists instead.
std::vector<std::string> Names(const support::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : support::FilesIn(dir.path())) names.push_back(name);
  return names;
}

TEST(StagedFile, OldFileStaysUntilCommitted) {
  support::TempDir dir;
  dir.Write("MOD.PAR", "old");
  // mkostemp creates files as 0600, so 0640 can only reach the new file if Create copies the
  // target's mode.
  ASSERT_EQ(0, ::chmod(dir.File("MOD.PAR").c_str(), 0640));
  StagedFile file;
  ASSERT_TRUE(file.Create(dir.File("MOD.PAR")));
  ASSERT_TRUE(file.Append("ne"));
  ASSERT_TRUE(file.Append("w"));
  ASSERT_TRUE(file.Finish());
  EXPECT_EQ("old", dir.Read("MOD.PAR"));
  const std::string temp = file.temporary();
  // The last six characters differ from run to run and are cut off before comparing.
  EXPECT_EQ(dir.path() + "/.MOD.PAR.", temp.substr(0, temp.size() - 6));
  EXPECT_EQ("new", dir.Read(temp.substr(dir.path().size() + 1)));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ("new", dir.Read("MOD.PAR"));
  EXPECT_EQ(std::vector<std::string>{"MOD.PAR"}, Names(dir));
  struct stat st;
  ASSERT_EQ(0, ::stat(dir.File("MOD.PAR").c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 07777);  // the replaced file's permissions
}

TEST(StagedFile, AbandonedOrDroppedLeavesTheTargetAsItWas) {
  support::TempDir dir;
  dir.Write("A.TOT", "old");
  {
    // Finished but not committed: the destructor at the end of this block must drop the file.
    StagedFile file;
    ASSERT_TRUE(file.Create(dir.File("A.TOT")));
    ASSERT_TRUE(file.Append("new"));
    ASSERT_TRUE(file.Finish());
  }
  StagedFile file;
  ASSERT_TRUE(file.Create(dir.File("A.TOT")));
  file.Abandon();
  EXPECT_TRUE(file.temporary().empty());
  // Abandon closed the descriptor, so Commit stops with EBADF before any rename.
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ("old", dir.Read("A.TOT"));
  EXPECT_EQ(std::vector<std::string>{"A.TOT"}, Names(dir));
  // A rename that fails removes the temporary file and keeps the target.
  ::mkdir(dir.File("REP.PRT").c_str(), 0755);
  ::mkdir(dir.File("REP.PRT/inside").c_str(), 0755);
  // Reusing the object is allowed: Create resets the error left by the refused Commit, so the
  // cause below is that of the rename.
  ASSERT_TRUE(file.Create(dir.File("REP.PRT")));
  ASSERT_TRUE(file.Finish());
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ("CANNOT BE WRITTEN", file.cause());
  EXPECT_EQ(std::vector<std::string>{"A.TOT"}, Names(dir));
  EXPECT_TRUE(dir.Exists("REP.PRT/inside"));
}

// A full disk: the write fails, the cause is named, nothing is left behind.
TEST(StagedFile, AFullDiskIsRefusedWithItsCause) {
  support::TempDir dir;
  dir.Write("A.TOT", "old");
  StagedFile file;
  ASSERT_TRUE(file.Create(dir.File("A.TOT")));
  {
    // The limit covers only the write: 4000 bytes do not fit in 1000, and Append abandons the file
    // itself.
    support::FileSizeLimit limit(1000);
    EXPECT_FALSE(file.Append(std::string(4000, 'x')));
  }
  EXPECT_EQ("DISK FULL", file.cause());
  // Nothing is open any more, so this fails too, but Fail keeps the first error and the cause
  // would not change.
  EXPECT_FALSE(file.Finish());
  EXPECT_EQ("old", dir.Read("A.TOT"));
  EXPECT_EQ(std::vector<std::string>{"A.TOT"}, Names(dir));
}

TEST(StagedFile, TemporaryNamesOfATarget) {
  EXPECT_TRUE(IsTemporaryName(".A.TOT.x7Qa2Z", "A.TOT"));
  EXPECT_TRUE(IsTemporaryName(".MOD28.PAR.000000", "MOD28.PAR"));
  // Near misses: suffix of five or seven, a character outside letters and digits, no leading dot,
  // another base, a misplaced second dot, a doubled first dot.
  for (const char* name : {".A.TOT.x7Qa2", ".A.TOT.x7Qa2Zz", ".A.TOT.x7-a2Z", "A.TOT.x7Qa2Z",
                           ".A.TO.x7Qa2Z", ".B.TOT.x7Qa2Z", ".A.TOTx.7Qa2Z", "..A.TOT.x7Qa2Z"}) {
    EXPECT_FALSE(IsTemporaryName(name, "A.TOT")) << name;
  }
  // Eight characters fit an empty base (0 + 2 + 6) and both dots are in place; only the check for
  // an empty base refuses it.
  EXPECT_FALSE(IsTemporaryName("..x7Qa2Z", ""));
}

// What a killed writer left is removed by the next writer of the same file,
// when its lock can be taken; a live writer's file and everything else stay.
TEST(StagedFile, TheNextWriterRemovesStaleTemporaryFiles) {
  support::TempDir dir;
  dir.Write("A.TOT", "old");
  StagedFile live;  // another writer of A.TOT, still at work
  ASSERT_TRUE(live.Create(dir.File("A.TOT")));
  const std::string live_name = live.temporary().substr(dir.path().size() + 1);
  dir.Write(".A.TOT.dead01", std::string(1000, 'd'));
  dir.Write(".A.TOT.dead02", "");
  const std::vector<std::string> others = {".A.TOT.dead0", ".A.TOT.dead001", ".B.TOT.dead01",
                                           "A.TOT.dead01", ".A.TOT.de-d01"};
  for (const std::string& name : others) dir.Write(name, "keep");
  dir.Write("target", "linked");
  // The link and the folder made next match the name pattern, yet must stay: O_NOFOLLOW refuses to
  // open the link, and the folder is not a regular file.
  ASSERT_EQ(0, ::symlink(dir.File("target").c_str(), dir.File(".A.TOT.link01").c_str()));
  ::mkdir(dir.File(".A.TOT.fold01").c_str(), 0755);

  // One whose lock is held by another open file, as by another process.
  dir.Write(".A.TOT.held01", "held");
  const int held = ::open(dir.File(".A.TOT.held01").c_str(), O_RDONLY);
  ASSERT_EQ(0, ::flock(held, LOCK_EX));

  // Proves that writing these files removed nothing, so the cleanup seen below is the work of the
  // next Create.
  EXPECT_EQ(0, ::access(dir.File(".A.TOT.dead01").c_str(), F_OK));
  StagedFile next;
  ASSERT_TRUE(next.Create(dir.File("A.TOT")));
  const std::string next_name = next.temporary().substr(dir.path().size() + 1);
  std::vector<std::string> expected = others;
  for (const char* name : {"A.TOT", "target", ".A.TOT.held01", ".A.TOT.link01"}) {
    expected.push_back(name);
  }
  expected.push_back(live_name);
  expected.push_back(next_name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, Names(dir));  // both .dead files are gone
  EXPECT_EQ("linked", dir.Read("target"));
  EXPECT_TRUE(dir.Exists(".A.TOT.fold01"));

  // Once its holder lets go, the held file is stale too.
  ::close(held);
  // Exactly one: the files of live and next also match the pattern, but their locks are still
  // held.
  EXPECT_EQ(1, RemoveStaleTemporaries(dir.File("A.TOT")));
  EXPECT_FALSE(dir.Exists(".A.TOT.held01"));
  EXPECT_TRUE(dir.Exists(live_name));
  // The live writer can still rename its file after two cleanups by others.
  ASSERT_TRUE(live.Finish());
  EXPECT_TRUE(live.Commit());
}

}  // namespace
}  // namespace common
