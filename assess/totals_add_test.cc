#include "assess/totals_add.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "assess/count_pairing.h"
#include "assess/generator.h"
#include "assess/test_fixture.h"
#include "common/clock.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/memory_console.h"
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
  ASSERT_EQ("", AddRecords(totals, scratch, 2, 1.0f, sums));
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
  ASSERT_EQ("", AddRecords(totals, scratch, 2, 5.0f, sums));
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
  EXPECT_EQ(Jump(777, 2 * kIterations), program_.generator);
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

TEST_F(TotalsAddTest, ShortOrMissingFiles) {
  const std::string scratch = dir_.Read("A.SCR");
  const std::string totals = dir_.Read("A.TOT");
  struct Case {
    std::string scratch, totals;  // "-": missing
    const char* line;
  };
  const Case cases[] = {
      {"-", totals, "A.SCR: FILE NOT FOUND - TOTALS NOT CHANGED"},
      {scratch.substr(0, 184 * 11 - 1), totals,
       "A.SCR: TOO SHORT FOR 10 ITERATIONS - TOTALS NOT CHANGED"},
      {scratch, "-", "A.TOT: FILE NOT FOUND - TOTALS NOT CHANGED"},
      {scratch, totals.substr(0, 184 * 5),
       "A.TOT: TOO SHORT FOR 10 ITERATIONS - TOTALS NOT CHANGED"},
  };
  for (const Case& c : cases) {
    std::remove(dir_.File("A.SCR").c_str());
    std::remove(dir_.File("A.TOT").c_str());
    if (c.scratch != "-") dir_.Write("A.SCR", c.scratch);
    if (c.totals != "-") dir_.Write("A.TOT", c.totals);
    const Snapshot before = Take();
    con_.Script("");
    AddRunToTotals(program_, env_);
    ExpectRefusal(c.line);
    EXPECT_TRUE(before == Take()) << c.line;
  }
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
  EXPECT_EQ("", AddRecords(totals, scratch, 2, 0.0f, sums));  // 3E38 still fits
  EXPECT_EQ(3e38f, sums[18]);
  totals.assign(184 * 4, '\0');
  EXPECT_EQ("SUM OF TONNES TOO LARGE", AddRecords(totals, scratch, 3, 0.0f, sums));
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
  EXPECT_EQ(Jump(777, 2 * kIterations), program_.generator);
  EXPECT_EQ(11, GetTally(Header(dir_.Read("A.TOT"))));
  EXPECT_EQ(RunAmounts(4), RecordAt(dir_.Read("A.TOT"), 5));
  EXPECT_FALSE(program_.run_to_add);
  EXPECT_LT(3000u, dir_.Read("A.PRT").size());
}

// A totals file the user made read-only is not replaced, whoever runs the
// program.
TEST_F(TotalsAddTest, AReadOnlyTotalsFileIsRefused) {
  ASSERT_EQ(0, ::chmod(dir_.File("A.TOT").c_str(), 0444));
  const Snapshot before = Take();
  con_.Script("");
  AddRunToTotals(program_, env_);
  ExpectRefusal("A.TOT: READ-ONLY - TOTALS NOT CHANGED");
  EXPECT_TRUE(before == Take());
  EXPECT_FALSE(dir_.Exists("A.PRT"));
}

}  // namespace
}  // namespace assess
