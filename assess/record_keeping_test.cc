#include "assess/record_keeping.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "assess/area.h"
#include "assess/resume.h"
#include "assess/run_model.h"
#include "assess/test_fixture.h"
#include "assess/totals_add.h"
#include "common/clock.h"
#include "common/normal_table.h"
#include "record/record_loader.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/model7.h"

namespace assess {
namespace {

class RecordKeepingTest : public KestonbTest {
 protected:
  void SetUp() override {
    dir_.CopyIn(support::SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT");
    std::string error;
    ASSERT_TRUE(common::LoadNormalTable(dir_.path(), program_.normal, &error)) << error;
    dir_.Write("7.DEF", support::kDef7);
    dir_.Write("MOD7.PAR", support::Mod7());
  }

  // A run of model 7 with three quantiles and a fixed seed.
  static RunAnswers Model7Answers() {
    RunAnswers answers;
    answers.model_number = 7;
    answers.num_quantiles = 3;
    answers.quantiles = {1, 2, 3};
    answers.seed = 12345;
    return answers;
  }
};

// A record write that fails in option 2 (a brief full disk: files beyond 8 KB
// cannot grow, the record is larger, the scratch file and the printout are
// not): option 4 brings the record up to date before anything else; while it
// cannot, the addition is refused and the run stays pending; once it can, the
// run is added and the area resumes.
TEST_F(RecordKeepingTest, OptionFourBringsARecordThatFellBehindUpToDateFirst) {
  ASSERT_TRUE(StartAreaWith(program_, env_, {"A", 10, "R", "F", {}}).ok);
  const RunAnswers answers = Model7Answers();
  {
    support::FileSizeLimit limit(8192);
    const StepResult ran = RunWithAnswers(program_, env_, answers);
    ASSERT_TRUE(ran.ok) << ran.line;
    EXPECT_NE("", ran.record_problem);
  }
  ASSERT_TRUE(program_.record_behind);
  const std::string totals = dir_.Read("A.TOT");
  StepResult added;
  {
    support::FileSizeLimit limit(8192);
    added = AddRunWith(program_, env_);
  }
  EXPECT_FALSE(added.ok);
  EXPECT_EQ(0u, added.line.find("A.db: ")) << added.line;
  EXPECT_TRUE(added.line.ends_with(" - TOTALS NOT CHANGED")) << added.line;
  EXPECT_EQ(totals, dir_.Read("A.TOT"));
  EXPECT_TRUE(program_.run_to_add);

  added = AddRunWith(program_, env_);
  ASSERT_TRUE(added.ok) << added.line;
  EXPECT_EQ("", added.record_problem);
  EXPECT_NE(totals, dir_.Read("A.TOT"));
  program_.writer.Close();
  program_.lock.Release();

  Program resumed;
  const StepResult outcome = ResumeArea(resumed, dir_.path(), "A");
  ASSERT_TRUE(outcome.ok) << outcome.line;
  ASSERT_EQ(1u, resumed.record.runs.size());
  EXPECT_TRUE(resumed.record.runs[0].added_at.has_value());
  EXPECT_FALSE(resumed.run_to_add);
}

// The record's times come from the program's clock, so that a faked clock
// fakes them: an area started, a run made and added at 24 December 2026,
// 09:15:02 UTC carry that moment in every time field.
// A second area started while the first is open writes its own record file,
// and the first one's file keeps the first area with its run.
TEST_F(RecordKeepingTest, EachStartedAreaWritesItsOwnFile) {
  ASSERT_TRUE(StartAreaWith(program_, env_, {"A", 10, "RA", "FIRST", {}}).ok);
  const StepResult ran = RunWithAnswers(program_, env_, Model7Answers());
  ASSERT_TRUE(ran.ok) << ran.line;
  ASSERT_TRUE(StartAreaWith(program_, env_, {"B", 20, "RB", "SECOND", {}}).ok);
  program_.writer.Close();
  struct Case {
    const char* file;
    const char* short_name;
    const char* area_name;
    int iterations;
    std::size_t runs;
  };
  for (const Case& c : {Case{"A.db", "A", "FIRST", 10, 1}, Case{"B.db", "B", "SECOND", 20, 0}}) {
    record::AreaRecord stored;
    std::string err;
    ASSERT_EQ(record::LoadStatus::kLoaded, record::LoadRecord(dir_.File(c.file), &stored, &err))
        << c.file << ": " << err;
    EXPECT_EQ(c.short_name, stored.area.short_name) << c.file;
    EXPECT_EQ(c.area_name, stored.area.area_name) << c.file;
    EXPECT_EQ(c.iterations, stored.area.iterations) << c.file;
    EXPECT_EQ(c.runs, stored.runs.size()) << c.file;
  }
}

TEST_F(RecordKeepingTest, RecordTimesComeFromTheClock) {
  const char* old_tz = std::getenv("TZ");
  const std::string saved = old_tz != nullptr ? old_tz : "";
  setenv("TZ", "UTC0", 1);
  tzset();
  const common::FixedClock clock({2026, 12, 24}, (9 * 3600 + 15 * 60 + 2) * 100L);
  Env env{con_, clock, dir_.path(), ""};
  ASSERT_TRUE(StartAreaWith(program_, env, {"A", 10, "R", "F", {}}).ok);
  const RunAnswers answers = Model7Answers();
  const StepResult ran = RunWithAnswers(program_, env, answers);
  ASSERT_TRUE(ran.ok) << ran.line;
  const StepResult added = AddRunWith(program_, env);
  ASSERT_TRUE(added.ok) << added.line;
  const std::string moment = "2026-12-24T09:15:02+00:00";
  EXPECT_EQ(moment, program_.record.area.created_at);
  ASSERT_EQ(1u, program_.record.runs.size());
  const record::Run& run = program_.record.runs[0];
  EXPECT_EQ(moment, run.started_at);
  EXPECT_EQ(moment, run.finished_at);
  EXPECT_EQ(moment, run.added_at.value_or(""));
  program_.writer.Close();
  record::AreaRecord stored;
  std::string err;
  ASSERT_EQ(record::LoadStatus::kLoaded, record::LoadRecord(dir_.File("A.db"), &stored, &err))
      << err;
  EXPECT_EQ(moment, stored.area.created_at);
  ASSERT_EQ(1u, stored.runs.size());
  EXPECT_EQ(moment, stored.runs[0].started_at);
  EXPECT_EQ(moment, stored.runs[0].added_at.value_or(""));
  if (old_tz != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace assess
