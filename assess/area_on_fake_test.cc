// Option 1's refusals with the area's files on the in-memory file system;
// the lock and the record stay in a real folder, under the same paths.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <string>

#include "assess/area.h"
#include "common/clock.h"
#include "tests/support/memory_console.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/temp_dir.h"

namespace assess {
namespace {

// Each file fault refuses the start with its one line and leaves no
// temporary file; the old files stay as they were, except the main file
// once its own rename came before the totals file's failed one.
TEST(AreaOnFakeTest, EachFileFaultRefusesTheStart) {
  using Setup = std::function<void(support::MemoryFileSystem&, const std::string& dir)>;
  struct Case {
    Setup setup;
    const char* line;
    bool main_replaced;
  };
  const Case cases[] = {
      {[](auto& fs, auto& d) { fs.MakeReadOnly(d + "/A.TOT"); }, "A.TOT: READ-ONLY", false},
      {[](auto& fs, auto& d) { fs.FailRead(d + "/A.TOT", EIO); }, "A.TOT: CANNOT BE READ", false},
      {[](auto& fs, auto& d) { fs.FailRead(d + "/A.TOT", EACCES); }, "A.TOT: PERMISSION DENIED",
       false},
      {[](auto& fs, auto& d) { fs.FailWrite(d + "/A.TOT", ENOSPC); }, "A.TOT: DISK FULL", false},
      {[](auto& fs, auto& d) { fs.FailWrite(d + "/A", EROFS); }, "A: READ-ONLY FILE SYSTEM", false},
      {[](auto& fs, auto& d) { fs.FailRename(d + "/A", EACCES); }, "A: PERMISSION DENIED", false},
      {[](auto& fs, auto& d) { fs.FailRename(d + "/A.TOT", EIO); }, "A.TOT: CANNOT BE WRITTEN",
       true},
  };
  const std::string old_totals(3 * 184, 'B');
  const std::string old_main = "OLD\r\nAREA\r\n01-01-1990\r\n";
  for (const Case& c : cases) {
    support::TempDir dir;
    support::MemoryConsole con;
    const common::FixedClock clock({1994, 3, 3}, 0);
    support::MemoryFileSystem fs;
    fs.Put(dir.File("A.TOT"), old_totals);
    fs.Put(dir.File("A"), old_main);
    c.setup(fs, dir.path());
    Env env{con, clock, dir.path(), "", fs};
    Program program;
    const StepResult result = StartAreaWith(program, env, {"A", 2, "R", "F", {}});
    EXPECT_FALSE(result.ok) << c.line;
    EXPECT_EQ(std::vector<std::string>{c.line}, result.lines);
    std::map<std::string, std::string> expected = {{dir.File("A.TOT"), old_totals},
                                                   {dir.File("A"), old_main}};
    if (c.main_replaced) expected[dir.File("A")] = "R\r\nF\r\n03-03-1994\r\n";
    EXPECT_EQ(expected, fs.files()) << c.line;
    EXPECT_FALSE(program.area.started) << c.line;
    EXPECT_EQ("", program.area.short_name) << c.line;
  }
}

// Without a fault the new files are staged, the main file renamed first and
// the totals file last, then the folder synced once for both renames: 2
// iterations make 3 zero records over the old file.
TEST(AreaOnFakeTest, StagesBothFilesAndRenamesTheMainFileFirst) {
  support::TempDir dir;
  support::MemoryConsole con;
  const common::FixedClock clock({1994, 3, 3}, 0);
  support::MemoryFileSystem fs;
  fs.Put(dir.File("A.TOT"), std::string(4 * 184, 'B'));
  Env env{con, clock, dir.path(), "", fs};
  Program program;
  const StepResult result = StartAreaWith(program, env, {"A", 2, "R", "F", {}});
  ASSERT_TRUE(result.ok) << result.line;
  EXPECT_EQ(std::string(3 * 184, '\0') + std::string(184, 'B'), fs.Contents(dir.File("A.TOT")));
  EXPECT_EQ("R\r\nF\r\n03-03-1994\r\n", fs.Contents(dir.File("A")));
  const std::vector<std::string> steps = {
      "read " + dir.File("A.TOT"), "stage " + dir.File("A.TOT"),  "stage " + dir.File("A"),
      "rename " + dir.File("A"),   "rename " + dir.File("A.TOT"), "sync " + dir.path()};
  EXPECT_EQ(steps, fs.log());
  EXPECT_EQ(2u, fs.files().size());
}

}  // namespace
}  // namespace assess
