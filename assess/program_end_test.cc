/*
 * Checks that EndProgram turns each kind of end into the matching Outcome and still removes the
 * scratch file, and that a batch whose clock throws ends with status 1, one line of error output
 * and no leftover files. Each test works in a temporary directory of its own.
 */
#include "assess/program_end.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>

#include "assess/batch.h"
#include "common/failure.h"
#include "common/interrupt.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_models.h"

namespace assess {
namespace {

std::set<std::string> Names(const support::TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(EndProgram, EveryEndBecomesTheOutcomeAndTheScratchFileGoes) {
  struct Case {
    const char* what;
    std::function<int()> body;
    int status;
    std::string message;
    int signal;
  };
  // A signal sets only the outcome's signal, so the last case expects status 0 and an empty
  // message beside signal 15.
  const std::vector<Case> cases = {
      {"a normal end", [] { return 0; }, 0, "", 0},
      {"a status", [] { return 2; }, 2, "", 0},
      {"a program end", []() -> int { throw common::ProgramEnd(1, "DISK FULL"); }, 1, "DISK FULL",
       0},
      {"a library failure", []() -> int { throw std::length_error("vector too long"); }, 1,
       "vector too long", 0},
      {"a signal", []() -> int { throw common::Interrupted{15}; }, 0, "", 15},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so that a scratch file one case left behind cannot affect the
    // next.
    support::TempDir dir;
    dir.Write("TRACT1.SCR", "scratch");
    Program program;
    program.scratch_files = {"TRACT1.SCR"};
    const Outcome outcome = EndProgram(program, dir.path(), c.body);
    EXPECT_EQ(c.status, outcome.status) << c.what;
    EXPECT_EQ(c.message, outcome.message) << c.what;
    EXPECT_EQ(c.signal, outcome.signal) << c.what;
    EXPECT_FALSE(dir.Exists("TRACT1.SCR")) << c.what;
  }
}

// A clock that fails as a library does, at the area's start.
class FailingClock : public common::Clock {
 public:
  common::Date Today() const override { throw std::runtime_error("clock: no local time"); }
  long HundredthsSinceMidnight() const override { return 0; }
  std::time_t Now() const override { throw std::runtime_error("clock: no local time"); }
};

TEST(EndProgram, ALibraryFailureInAPlanEndsTheBatchWithOneLine) {
  support::TempDir dir;
  support::WriteModels7And8(dir);
  dir.Write("plan.toml",
            "[area]\nshort_name = \"TRACT1\"\nrequested_by = \"A. Assessor\"\n"
            "area_name = \"Tract 1\"\nseed = 12345\n\n[[run]]\nmodel = 7\n"
            "quantiles = [1, 2, 5]\n");
  // Taken after the models and the plan are written, so that the comparison at the end shows only
  // what the batch itself left.
  const std::set<std::string> before = Names(dir);
  std::ostringstream err;
  const BatchEnd end = RunBatch({dir.File("plan.toml")}, dir.path(), FailingClock(), err);
  EXPECT_EQ(1, end.status);
  EXPECT_EQ(0, end.signal);
  // The whole stream is compared, so a second line, such as an end note, would fail the test too.
  EXPECT_EQ("clock: no local time\n", err.str());
  // Only the area's lock file is new: no staged, scratch or area file stays.
  std::set<std::string> expected = before;
  expected.insert("TRACT1.lck");
  EXPECT_EQ(expected, Names(dir));
}

}  // namespace
}  // namespace assess
