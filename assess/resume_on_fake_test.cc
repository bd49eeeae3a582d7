// Resume's refusals with the area's files on the in-memory file system; the
// lock and the record stay in a real folder, under the same paths.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>

#include "assess/area.h"
#include "assess/resume.h"
#include "common/clock.h"
#include "tests/support/memory_console.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/temp_dir.h"

namespace assess {
namespace {

constexpr const char* kMain = "R\r\nF\r\n03-03-1994\r\n";

class ResumeOnFakeTest : public ::testing::Test {
 protected:
  // Area A of 2 iterations started on `fs_`, its record in `dir_`, the
  // program that started it gone.
  void SetUp() override {
    support::MemoryConsole con;
    const common::FixedClock clock({1994, 3, 3}, 0);
    Env env{con, clock, dir_.path(), "", fs_};
    Program program;
    const StepResult started = StartAreaWith(program, env, {"A", 2, "R", "F", {}});
    ASSERT_TRUE(started.ok) << started.line;
    program.writer.Close();
    program.lock.Release();
  }

  support::TempDir dir_;
  support::MemoryFileSystem fs_;
};

// Each fault of the area's files refuses the resume with its line and exit
// status: 2 when nothing was changed yet, 1 when a file could not be put
// back as the record has it.
TEST_F(ResumeOnFakeTest, EachFileFaultRefusesTheResume) {
  using Setup = std::function<void(support::MemoryFileSystem&, const std::string& dir)>;
  struct Case {
    Setup setup;
    const char* line;
    int status;
  };
  const Case cases[] = {
      {[](auto& fs, auto& d) { fs.Put(d + "/A.TOT", std::string(3 * 184, 'X')); },
       "A.TOT DOES NOT MATCH THE ASSESSMENT RECORD", 2},
      {[](auto& fs, auto& d) { fs.Remove(d + "/A.TOT"); },
       "A.TOT DOES NOT MATCH THE ASSESSMENT RECORD", 2},
      {[](auto& fs, auto& d) { fs.FailRead(d + "/A.TOT", EIO); },
       "A.TOT DOES NOT MATCH THE ASSESSMENT RECORD", 2},
      {[](auto& fs, auto& d) {
         fs.Put(d + "/A", "changed by hand\r\n");
         fs.FailWrite(d + "/A", ENOSPC);
       },
       "A: DISK FULL", 1},
      {[](auto& fs, auto& d) {
         fs.Remove(d + "/A");
         fs.FailRename(d + "/A", EACCES);
       },
       "A: PERMISSION DENIED", 1},
  };
  const auto files = fs_.files();
  for (const Case& c : cases) {
    support::MemoryFileSystem fs;
    for (const auto& [path, bytes] : files) fs.Put(path, bytes);
    c.setup(fs, dir_.path());
    const auto before = fs.files();
    Program program;
    const StepResult result = ResumeArea(program, dir_.path(), "A", fs);
    EXPECT_FALSE(result.ok) << c.line;
    EXPECT_EQ(c.line, result.line);
    EXPECT_EQ(c.status, result.status) << c.line;
    EXPECT_EQ(before, fs.files()) << c.line;  // no temporary file is left
    EXPECT_FALSE(program.area.started) << c.line;
  }
}

// A main file that is not as the record has it is written again, and the
// temporary files a killed writer left of the area's files are removed.
TEST_F(ResumeOnFakeTest, PutsTheMainFileBackAndRemovesStaleTemporaries) {
  fs_.Put(dir_.File("A"), "changed by hand\r\n");
  fs_.Put(dir_.File(".A.TOT.x7Qa2Z"), "left by a kill");
  fs_.Put(dir_.File(".A.1.Zz0099"), "left by a kill");
  fs_.Put(dir_.File(".A.B.x7Qa2Z"), "not one of the area's files");
  const std::string totals = fs_.Contents(dir_.File("A.TOT"));
  Program program;
  const StepResult result = ResumeArea(program, dir_.path(), "A", fs_);
  ASSERT_TRUE(result.ok) << result.line;
  EXPECT_TRUE(program.area.started);
  EXPECT_EQ(kMain, fs_.Contents(dir_.File("A")));
  EXPECT_EQ(totals, fs_.Contents(dir_.File("A.TOT")));
  EXPECT_FALSE(fs_.Has(dir_.File(".A.TOT.x7Qa2Z")));
  EXPECT_FALSE(fs_.Has(dir_.File(".A.1.Zz0099")));
  EXPECT_TRUE(fs_.Has(dir_.File(".A.B.x7Qa2Z")));
  EXPECT_EQ(3u, fs_.files().size());  // A, A.TOT and the other file's temporary
}

}  // namespace
}  // namespace assess
