// gtprep as a program: the fixture models give their expected files, and they
// and the shipped real data give the same files on one thread and on many.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/without_times.h"

namespace {

using support::WithoutTimes;

using support::RunInDir;
using support::RunResult;

struct Prepared {
  RunResult run;
  std::string parameters;
  std::string report;
};

// Runs gtprep once in a fresh folder holding just the inputs, so no run can pick up another's
// output. Both result files are read into strings before the folder object goes out of scope,
// which lets callers compare runs afterwards.
Prepared Prepare(const std::vector<std::string>& inputs, const std::string& model,
                 const std::string& parameter_file, int threads) {
  support::TempDir dir;
  for (const std::string& f : inputs) {
    const std::size_t slash = f.rfind('/');
    // Inputs land under their bare names, since gtprep runs inside the folder: "examples/28.DEF"
    // has its slash at 8 and becomes "28.DEF". A path without a slash is used whole.
    dir.CopyIn(support::SourcePath(f), slash == std::string::npos ? f : f.substr(slash + 1));
  }
  Prepared p;
  // The assignment in front of the command sets the thread count for this one process and leaves
  // the test's own environment alone.
  p.run = RunInDir(dir.path(), "OMP_NUM_THREADS=" + std::to_string(threads) + " " +
                                   support::ShellQuote(support::ProgramPath("gtprep")) + " " +
                                   model + " rep.prt");
  p.parameters = dir.Read(parameter_file);
  // The name was given as rep.prt; gtprep writes it in capitals, which matters where file names
  // are case-sensitive.
  p.report = dir.Read("REP.PRT");
  return p;
}

TEST(GtprepThreads, FixtureModelsMatchOnOneThreadAndOnFour) {
  // prep77: the data file's odd records, EMPDIST errors and a repaired row;
  // prep31: a conversion that turns on the 4-byte constants of the fit.
  for (const std::string model : {"77", "31"}) {
    const std::string folder = "prep/testdata/prep" + model + "/";
    const std::string parameters = "MOD" + model + ".PAR";
    const std::string report = "REP" + model + ".PRT";
    const std::vector<std::string> inputs = {"examples/TNTABLE.DAT", folder + model + ".DEF",
                                             folder + "GT" + model + ".DAT"};
    support::TempDir expected;
    expected.CopyIn(support::SourcePath(folder + parameters), parameters);
    expected.CopyIn(support::SourcePath(folder + report), report);
    for (int threads : {1, 4}) {
      const Prepared p = Prepare(inputs, model, parameters, threads);
      ASSERT_EQ(0, p.run.status) << model << ": " << p.run.out << p.run.err;
      // Parameters must match byte for byte; the report is compared with its times taken out, as
      // these differ from run to run.
      EXPECT_EQ(expected.Read(parameters), p.parameters) << model << ", " << threads << " threads";
      EXPECT_EQ(WithoutTimes(expected.Read(report)), WithoutTimes(p.report)) << model;
      EXPECT_EQ("", p.run.err);
    }
  }
}

TEST(GtprepThreads, RealDataGiveTheSameFilesForEveryThreadCount) {
  struct Model {
    const char* number;
    const char* data;
    const char* parameters;
    int suites;
  } models[] = {{"28", "examples/vms_felsic.csv", "MOD28.PAR", 17},
                {"17", "examples/porphyry_cu.csv", "MOD17.PAR", 4}};
  for (const Model& m : models) {
    const std::vector<std::string> inputs = {"examples/TNTABLE.DAT",
                                             std::string("examples/") + m.number + ".DEF", m.data};
    // No stored files here: the one-thread run is the reference for the others.
    const Prepared one = Prepare(inputs, m.number, m.parameters, 1);
    ASSERT_EQ(0, one.run.status) << one.run.out << one.run.err;
    const std::string n = std::to_string(m.suites);
    // For model 28 this looks for "SUITE  17  OUT OF  17 ", proof that the reference run got to
    // its last suite.
    EXPECT_NE(std::string::npos, one.run.out.find("SUITE  " + n + "  OUT OF  " + n + " \n"));
    // 16 threads are more than model 17's 4 suites, and none of these counts divides model 28's 17
    // evenly.
    for (int threads : {2, 5, 16}) {
      const Prepared many = Prepare(inputs, m.number, m.parameters, threads);
      ASSERT_EQ(0, many.run.status) << many.run.err;
      EXPECT_EQ(one.parameters, many.parameters) << m.number << ", " << threads << " threads";
      EXPECT_EQ(WithoutTimes(one.report), WithoutTimes(many.report));
      // Console output is held to the same rule, so the order of its lines may not depend on which
      // thread finishes first.
      EXPECT_EQ(WithoutTimes(one.run.out), WithoutTimes(many.run.out));
    }
  }
}

}  // namespace
