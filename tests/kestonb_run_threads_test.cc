// The same session under OMP_NUM_THREADS = 1, 2, 3 and 8: a full-size model
// whose suite proportions add up to less than 1, so that "SUITE TROUBLE "
// lines appear between the progress numbers. Scratch file, printouts, totals
// and standard output must be byte-identical.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "assess/model_params.h"
#include "common/model_param_file.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Four suites of proportion 0.24 (sum 0.96), NVAR = 4 with a correlated factor.
std::string ShortModel() {
  assess::LoadedModel m;
  m.nsuite = 4;
  m.nvar = 4;
  for (int s = 0; s < 4; ++s) {
    m.proportion[s] = 0.24f;
    for (int v = 0; v < 4; ++v) {
      for (int c = 0; c < v; ++c) m.factor[s][v][c] = 0.3f;
      m.factor[s][v][v] = 0.7f;
      for (int l = 0; l < 26; ++l)
        m.quantile[s][v][l] = (v == 0 ? 20000.0f : 0.25f) * static_cast<float>((l + 1) * (s + 1));
    }
  }
  return common::ModelParameterText(m);
}

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(KestonbRunThreadsTest, IdenticalForEveryThreadCount) {
  // Every session runs in the same folder (its name shows in the area's
  // listing), emptied between runs.
  support::TempDir top;
  const std::string work = top.File("work");
  std::string tntable;
  {
    std::ifstream in(support::SourcePath("examples/TNTABLE.DAT"), std::ios::binary);
    tntable.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::map<std::string, std::string> first;
  std::string first_out;
  for (const char* threads : {"1", "2", "3", "8"}) {
    std::filesystem::remove_all(work);
    std::filesystem::create_directory(work);
    Put(work + "/TNTABLE.DAT", tntable);
    Put(work + "/5.DEF", "MOD5.GT\r\nMOD5.PAR\r\nSHORT SUITES\r\n3\r\n19,2,4,7\r\n");
    Put(work + "/MOD5.PAR", ShortModel());
    // 700 iterations, two runs (the second continues the generator), an
    // addition after each, the scratch file kept before the exit.
    Put(work + "/session.txt",
        "1\nT\n700\nR\nF\n"
        "2\n5\n5\n2,8,20,30,60\n\n777\n4\n"
        "2\n5\n3\n0,3,9\n0.2\n4\n"
        "7\ncp T.SCR KEPT.SCR\n\n\n8\n");
    const support::RunResult r = support::RunInDir(
        work, std::string("OMP_NUM_THREADS=") + threads + " " +
                  support::ShellQuote(support::ProgramPath("kestonb")) + " <session.txt");
    ASSERT_EQ(0, r.status) << threads << ": " << r.err;
    std::map<std::string, std::string> files = support::FilesIn(work);
    ASSERT_TRUE(files.count("KEPT.SCR") && files.count("T.5") && files.count("T.PRT") &&
                files.count("T.TOT"));
    if (first.empty()) {
      first = files;
      first_out = r.out;
      EXPECT_NE(std::string::npos, r.out.find("SUITE TROUBLE "));
      continue;
    }
    for (const char* name : {"KEPT.SCR", "T.5", "T.PRT", "T.TOT"})
      EXPECT_TRUE(first[name] == files[name]) << name << " with " << threads << " threads";
    EXPECT_TRUE(first_out == r.out) << "standard output with " << threads << " threads";
  }
}

}  // namespace
