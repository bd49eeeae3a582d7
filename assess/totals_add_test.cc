#include "assess/totals_add.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <vector>

#include "assess/count_pairing.h"
#include "assess/test_fixture.h"
#include "common/clock.h"
#include "engine/generator.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/memory_console.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace assess {
namespace {

constexpr int kIterations = 10;

std::string Record(const Amounts& amounts) {
  RecordBytes bytes{};
  EXPECT_TRUE(PackRecord(amounts, bytes));
  return std::string(bytes.begin(), bytes.end());
}

Amounts RecordAt(const std::string& file, int r) {
  RecordBytes bytes{};
  std::copy_n(file.begin() + 184 * (r - 1), 184, bytes.begin());
  return UnpackRecord(bytes);
}

RecordBytes Header(const std::string& file) {
  RecordBytes bytes{};
  std::copy_n(file.begin(), 184, bytes.begin());
  return bytes;
}

// Iteration k of the run: k x 1000 tonnes and k tons of copper.
Amounts RunAmounts(int k) {
  Amounts a{};
  a[18] = 1000.0f * k;
  a[1] = static_cast<float>(k);
  return a;
}

TEST(AddRecordsTest, AddsFieldsKeepsHeaderBytesAndSurplusRecords) {
  std::string totals(184 * 4, '\0');
  totals[0] = '\xff';  // tally 32767
  totals[1] = '\x7f';
  totals[100] = 'U';  // unused header byte
  Amounts before{};
  before[1] = 0.5f;
  totals.replace(184, 184, Record(before));
  totals.replace(184 * 3, 184, Record(RunAmounts(9)));  // record 4: surplus for 2 iterations
  std::string scratch(184, 'S');  // record 1 of the scratch file is never read
  scratch += Record(RunAmounts(1)) + Record(RunAmounts(2));

  Amounts sums{};
  const std::string surplus = totals.substr(184 * 3);
  std::string cause;
  ASSERT_TRUE(AddRecords(totals, scratch, 2, 1.0f, sums, &cause)) << cause;
  EXPECT_EQ('\x00', totals[0]);  // 32767 + 1 wraps to -32768: bytes 00 80
  EXPECT_EQ('\x80', totals[1]);
  EXPECT_EQ('U', totals[100]);
  EXPECT_EQ(surplus, totals.substr(184 * 3));
  EXPECT_EQ(1.5f, RecordAt(totals, 2)[1]);
  EXPECT_EQ(2.0f, RecordAt(totals, 3)[1]);
  EXPECT_EQ(3000.0f, RecordAt(totals, 3)[18] + RecordAt(totals, 2)[18]);
  EXPECT_EQ(3.5f, sums[1]);
  EXPECT_EQ(3000.0f, sums[18]);
  EXPECT_EQ(0.0f, sums[0]);

  // The next addition starts from -32768.
  ASSERT_TRUE(AddRecords(totals, scratch, 2, 5.0f, sums, &cause)) << cause;
  EXPECT_EQ(-32763, GetTally(Header(totals)));
}

bool operator==(const CountTables& a, const CountTables& b) {
  return a.model_prob == b.model_prob && a.model_freq == b.model_freq &&
         a.area_freq == b.area_freq && a.area_prob == b.area_prob &&
         a.total_deposits == b.total_deposits;
}

class TotalsAddTest : public KestonbTest {
 protected:
  void SetUp() override {
    program_.area = {"A", "R", "F", "03-03-1994", kIterations, true};
    dir_.Write("A.TOT", NewTotalsBytes("", kIterations));
    std::string scratch(184, '\0');
    for (int k = 1; k <= kIterations; ++k) scratch += Record(RunAmounts(k));
    dir_.Write("A.SCR", scratch);
    program_.run.num_quantiles = 3;
    program_.run.quantiles = {0, 1, 2};
    program_.counts.model_freq[0] = 2;
    program_.counts.model_freq[1] = 5;
    program_.counts.model_freq[2] = 3;
    program_.counts.model_prob[0] = 0.25f;
    program_.counts.model_prob[1] = 0.5f;
    program_.counts.model_prob[2] = 0.25f;
    program_.counts.total_deposits = 11.0f;
    program_.counts.area_freq[0] = kIterations;
    program_.counts.area_prob[0] = 1.0f;
    program_.generator = 777;
    program_.run_to_add = true;
  }

  // The refusal screen: the line, then "Press any key to continue." at 24, 1.
  void ExpectRefusal(const std::string& line) {
    EXPECT_TRUE(con_.Contains(line + "\n")) << con_.transcript();
    EXPECT_EQ("Press any key to continue.", con_.TextAt(24, 1, 26));
    EXPECT_EQ(0u, con_.remaining());
  }

  // Every piece of state an addition may change, as it is now.
  struct Snapshot {
    CountTables counts;
    std::int32_t generator;
    bool run_to_add;
    std::string totals;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() const {
    return {program_.counts, program_.generator, program_.run_to_add, dir_.Read("A.TOT")};
  }
};

TEST_F(TotalsAddTest, AddsTheRunAndCommits) {
  const CountFrequencies run_freq = program_.counts.model_freq;
  AddRunToTotals(program_, env_);
  const std::string totals = dir_.Read("A.TOT");
  ASSERT_EQ(184u * (kIterations + 1), totals.size());
  for (int k = 1; k <= kIterations; ++k) EXPECT_EQ(RunAmounts(k), RecordAt(totals, k + 1)) << k;
  EXPECT_EQ(11, GetTally(Header(totals)));
  EXPECT_EQ(run_freq, program_.counts.area_freq);  // first addition: the run's counts
  EXPECT_EQ(CountFrequencies{}, program_.counts.model_freq);
  EXPECT_EQ(0.25f, program_.counts.area_prob[0]);
  EXPECT_EQ(0.5f, program_.counts.area_prob[1]);
  EXPECT_EQ(engine::Jump(777, 2 * kIterations), program_.generator);
  EXPECT_FALSE(program_.run_to_add);
  EXPECT_TRUE(
      con_.Contains("UPDATING TOTALS FILE FOR ASSESSMENT AREA\nPROCESSING COPPER\n"
                    "PROCESSING TONNES\n"));
  EXPECT_TRUE(dir_.Exists("A.PRT"));
  EXPECT_EQ(0u, con_.remaining());

  // The same run cannot be added twice.
  con_.Script("");
  const Snapshot before = Take();
  AddRunToTotals(program_, env_);
  ExpectRefusal("NO NEW MODEL RUN TO ADD - RUN A MODEL FIRST");
  EXPECT_TRUE(before == Take());
}

TEST_F(TotalsAddTest, RefusedWithoutACompletedRun) {
  program_.run_to_add = false;
  const Snapshot before = Take();
  con_.Script("");
  AddRunToTotals(program_, env_);
  ExpectRefusal("NO NEW MODEL RUN TO ADD - RUN A MODEL FIRST");
  EXPECT_TRUE(before == Take());
  EXPECT_FALSE(dir_.Exists("A.PRT"));
}

// Every record fits the 4-byte range but their sum does not: the addition is
// refused before anything changes (the printout could not show the sum).
TEST_F(TotalsAddTest, SumsBeyondTheFourByteRangeAreRefused) {
  Amounts huge{};
  huge[18] = 1.5e38f;
  std::string scratch(184, '\0');
  for (int k = 1; k <= kIterations; ++k) scratch += Record(huge);
  dir_.Write("A.SCR", scratch);
  const Snapshot before = Take();
  con_.Script("");
  AddRunToTotals(program_, env_);
  ExpectRefusal("A.TOT: SUM OF TONNES TOO LARGE - TOTALS NOT CHANGED");
  EXPECT_TRUE(before == Take());
  EXPECT_FALSE(dir_.Exists("A.PRT"));

  std::string totals(184 * 3, '\0');
  Amounts sums{};
  std::string cause;
  EXPECT_TRUE(AddRecords(totals, scratch, 2, 0.0f, sums, &cause)) << cause;  // 3E38 still fits
  EXPECT_EQ(3e38f, sums[18]);
  totals.assign(184 * 4, '\0');
  EXPECT_FALSE(AddRecords(totals, scratch, 3, 0.0f, sums, &cause));
  EXPECT_EQ("SUM OF TONNES TOO LARGE", cause);
}

// A new total at or beyond 2^127 has no encoding in a results record.
TEST_F(TotalsAddTest, ATotalNoRecordCanHoldIsRefused) {
  Amounts near_limit{};
  near_limit[18] = 1.7e38f;  // just below 2^127 = 1.7014E+38
  std::string totals = NewTotalsBytes("", kIterations);
  totals.replace(184 * 4, 184, Record(near_limit));  // iteration 3
  dir_.Write("A.TOT", totals);
  Amounts big{};
  big[18] = 1e36f;
  std::string scratch(184, '\0');
  for (int k = 1; k <= kIterations; ++k) scratch += Record(big);
  dir_.Write("A.SCR", scratch);
  const Snapshot before = Take();
  con_.Script("");
  AddRunToTotals(program_, env_);
  // The float sum of the floats nearest 1.7E+38 and 1E+36 is 1.7100000153E+38
  // (a Python script, once), 1.71E+38 to seven digits.
  ExpectRefusal("A.TOT: VALUE 1.71E+38 TOO LARGE FOR A RESULTS RECORD - TOTALS NOT CHANGED");
  EXPECT_TRUE(before == Take());
  EXPECT_FALSE(dir_.Exists("A.PRT"));
}

// A full disk, while the new totals file or the new printout is written:
// both files and every table stay as they were, and the run can be added
// once there is room.
TEST_F(TotalsAddTest, AFullDiskChangesNothingAndTheRunCanBeAddedAgain) {
  const Snapshot before = Take();
  struct Case {
    rlim_t limit;
    const char* line;
  };
  // The totals file is 2024 bytes; the printout is longer (checked below).
  for (const Case& c : {Case{1000, "A.TOT: DISK FULL - TOTALS NOT CHANGED"},
                        Case{3000, "A.PRT: DISK FULL - TOTALS NOT CHANGED"}}) {
    con_.ClearTranscript();
    con_.Script("");
    {
      support::FileSizeLimit limit(c.limit);
      AddRunToTotals(program_, env_);
    }
    ExpectRefusal(c.line);
    EXPECT_TRUE(before == Take()) << c.line;
    EXPECT_FALSE(dir_.Exists("A.PRT"));
    EXPECT_EQ(2u, support::FilesIn(dir_.path()).size()) << c.line;  // no temporary file
  }

  // Added with room, the result is that of a first addition.
  AddRunToTotals(program_, env_);
  EXPECT_EQ(engine::Jump(777, 2 * kIterations), program_.generator);
  EXPECT_EQ(11, GetTally(Header(dir_.Read("A.TOT"))));
  EXPECT_EQ(RunAmounts(4), RecordAt(dir_.Read("A.TOT"), 5));
  EXPECT_FALSE(program_.run_to_add);
  EXPECT_LT(3000u, dir_.Read("A.PRT").size());
}

// Option 4 on the in-memory file system, in the folder "area".
class TotalsAddOnFakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_.area = {"A", "R", "F", "03-03-1994", kIterations, true};
    program_.run.num_quantiles = 3;
    program_.run.quantiles = {0, 1, 2};
    program_.counts.model_freq[0] = 2;
    program_.counts.model_freq[1] = 5;
    program_.counts.model_freq[2] = 3;
    program_.counts.model_prob = {0.25f, 0.5f, 0.25f};
    program_.counts.total_deposits = 11.0f;
    program_.counts.area_freq[0] = kIterations;
    program_.counts.area_prob[0] = 1.0f;
    program_.generator = 777;
    program_.run_to_add = true;
    fs_.Put("area/A.TOT", NewTotalsBytes("", kIterations));
    fs_.Put("area/A.SCR", Scratch());
  }

  static std::string Scratch() {
    std::string scratch(184, '\0');
    for (int k = 1; k <= kIterations; ++k) scratch += Record(RunAmounts(k));
    return scratch;
  }

  // Every piece of state an addition may change, the files included.
  struct Snapshot {
    CountTables counts;
    std::int32_t generator;
    bool run_to_add;
    record::AreaRecord record;  ///< in memory
    std::map<std::string, std::string> files;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take(const support::MemoryFileSystem& fs) const {
    return {program_.counts, program_.generator, program_.run_to_add, program_.record, fs.files()};
  }

  // Option 4 without its screen: the one refusal line, "" when there is
  // none; `made` tells whether the addition stands.
  std::string Add(Env& env, bool* made = nullptr) {
    const StepResult result = AddRunWith(program_, env);
    if (made != nullptr) *made = result.ok;
    EXPECT_LE(result.lines.size(), 1u);
    return result.lines.empty() ? std::string() : result.lines.front();
  }

  support::MemoryConsole con_;
  common::FixedClock clock_{{1994, 3, 3}, 0};
  support::MemoryFileSystem fs_;
  Program program_;
  Env env_{con_, clock_, "area", "", fs_};
};

// The files are read, both new files staged, and only then renamed: the
// totals file first, the printout last.
TEST_F(TotalsAddOnFakeTest, StagesBothFilesBeforeEitherRename) {
  EXPECT_EQ("", Add(env_));
  const std::vector<std::string> steps = {"read area/A.SCR",   "read area/A.TOT",
                                          "stage area/A.TOT",  "stage area/A.PRT",
                                          "rename area/A.TOT", "rename area/A.PRT"};
  EXPECT_EQ(steps, fs_.log());
  const std::string totals = fs_.Contents("area/A.TOT");
  for (int k = 1; k <= kIterations; ++k) EXPECT_EQ(RunAmounts(k), RecordAt(totals, k + 1)) << k;
  EXPECT_EQ(11, GetTally(Header(totals)));
  EXPECT_TRUE(fs_.Has("area/A.PRT"));
  EXPECT_EQ(3u, fs_.files().size());  // no temporary file is left
  EXPECT_FALSE(program_.run_to_add);
}

// Each file fault refuses the addition with its one line, and nothing
// changes: the tables, the generator, the in-memory record (of a pending run
// after an earlier addition), every file, and no temporary file is left. With
// the fault gone the run is added as a first addition.
TEST_F(TotalsAddOnFakeTest, EachFileFaultIsRefusedAndChangesNothing) {
  using Setup = std::function<void(support::MemoryFileSystem&)>;
  record::Run added, pending;
  added.run_id = 1;
  added.added_at = "1994-03-02T08:00:00+00:00";
  pending.run_id = 2;
  program_.record.runs = {added, pending};
  program_.record.totals = {{3, std::vector<float>(kIterations, 2.5f)}};
  program_.record.area_counts = {{0, 0.5f, 4}, {1, 0.5f, 6}};
  program_.record.state.pending_run = 2;
  program_.record.state.generator = 555;
  program_.record.state.totals_sha256 = "earlier";
  program_.record.warnings = {"an earlier warning"};
  const std::string totals = fs_.Contents("area/A.TOT");
  const std::string scratch = fs_.Contents("area/A.SCR");
  struct Case {
    Setup setup;
    const char* line;
  };
  const Case cases[] = {
      {[](auto& fs) { fs.Remove("area/A.SCR"); }, "A.SCR: FILE NOT FOUND - TOTALS NOT CHANGED"},
      {[](auto& fs) { fs.FailRead("area/A.SCR", EACCES); },
       "A.SCR: PERMISSION DENIED - TOTALS NOT CHANGED"},
      {[&](auto& fs) { fs.Put("area/A.SCR", scratch.substr(0, 184 * 11 - 1)); },
       "A.SCR: TOO SHORT FOR 10 ITERATIONS - TOTALS NOT CHANGED"},
      {[](auto& fs) { fs.Remove("area/A.TOT"); }, "A.TOT: FILE NOT FOUND - TOTALS NOT CHANGED"},
      {[](auto& fs) { fs.FailRead("area/A.TOT", EIO); },
       "A.TOT: CANNOT BE READ - TOTALS NOT CHANGED"},
      {[&](auto& fs) { fs.Put("area/A.TOT", totals.substr(0, 184 * 5)); },
       "A.TOT: TOO SHORT FOR 10 ITERATIONS - TOTALS NOT CHANGED"},
      {[](auto& fs) { fs.MakeReadOnly("area/A.TOT"); }, "A.TOT: READ-ONLY - TOTALS NOT CHANGED"},
      {[](auto& fs) { fs.FailWrite("area/A.TOT", ENOSPC); },
       "A.TOT: DISK FULL - TOTALS NOT CHANGED"},
      {[](auto& fs) { fs.FailWrite("area/A.PRT", EDQUOT); },
       "A.PRT: DISK FULL - TOTALS NOT CHANGED"},
      {[](auto& fs) { fs.FailWrite("area/A.PRT", EROFS); },
       "A.PRT: READ-ONLY FILE SYSTEM - TOTALS NOT CHANGED"},
      {[](auto& fs) { fs.FailRename("area/A.TOT", EACCES); },
       "A.TOT: PERMISSION DENIED - TOTALS NOT CHANGED"},
      {[](auto& fs) { fs.FailRename("area/A.TOT", EIO); },
       "A.TOT: CANNOT BE WRITTEN - TOTALS NOT CHANGED"},
  };
  for (const Case& c : cases) {
    support::MemoryFileSystem fs;
    fs.Put("area/A.TOT", totals);
    fs.Put("area/A.SCR", scratch);
    c.setup(fs);
    Env env{con_, clock_, "area", "", fs};
    const Snapshot before = Take(fs);
    bool made = true;
    EXPECT_EQ(c.line, Add(env, &made));
    EXPECT_FALSE(made) << c.line;
    EXPECT_TRUE(before == Take(fs)) << c.line;
    EXPECT_FALSE(fs.Has("area/A.PRT")) << c.line;
  }

  // A rename refused, then allowed: the same run is added as a first
  // addition.
  fs_.FailRename("area/A.TOT", EXDEV);
  EXPECT_EQ("A.TOT: CANNOT BE WRITTEN - TOTALS NOT CHANGED", Add(env_));
  fs_.ClearFailures();
  EXPECT_EQ("", Add(env_));
  EXPECT_EQ(engine::Jump(777, 2 * kIterations), program_.generator);
  EXPECT_EQ(11, GetTally(Header(fs_.Contents("area/A.TOT"))));
  EXPECT_FALSE(program_.run_to_add);
}

// A printout that cannot be renamed once the totals file is in place: the
// addition stands, the line names the printout alone, no temporary is left.
TEST_F(TotalsAddOnFakeTest, APrintoutRenameFailureKeepsTheAddition) {
  fs_.FailRename("area/A.PRT", ENOSPC);
  bool made = false;
  EXPECT_EQ("A.PRT: DISK FULL", Add(env_, &made));
  EXPECT_TRUE(made);
  EXPECT_EQ(11, GetTally(Header(fs_.Contents("area/A.TOT"))));
  EXPECT_EQ(RunAmounts(4), RecordAt(fs_.Contents("area/A.TOT"), 5));
  EXPECT_FALSE(program_.run_to_add);
  EXPECT_EQ(engine::Jump(777, 2 * kIterations), program_.generator);
  EXPECT_EQ((std::vector<std::string>{"A.SCR", "A.TOT"}), [&] {
    std::vector<std::string> names = fs_.List("area");
    std::sort(names.begin(), names.end());
    return names;
  }());
}

}  // namespace
}  // namespace assess
