// A model prepared by gtprep and run by kestonb through a scripted session.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using support::RunInDir;
using support::RunResult;
using support::ShellQuote;

int LineCount(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

TEST(GtprepThenKestonb, PreparedModelRunsAndPrints) {
  support::TempDir dir;
  dir.CopyIn(support::SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT");
  dir.Write("9.DEF", "gt9.dat\r\nMOD9.PAR\r\n\"SMALL MODEL 9, CU-AU\"\r\n2\r\n19,2,4\r\n");
  // Two suites: copper and gold (mask 7), copper only (mask 3).
  dir.Write("GT9.DAT",
            "\"A\",12000000,0.61,0.00021\r\n\"B\",3400000,1.2,0.00095\r\n"
            "\"C\",250000000,0.38,0.00015\r\n\"D\",78000000,0.55,0.00031\r\n"
            "\"E\",6700000,0.95,0.00066\r\n\"F\",41000000,0.61,0.00035\r\n"
            "\"G\",4500000,0.62,0\r\n\"H\",18000000,0.41,0\r\n"
            "\"I\",880000000,0.29,0\r\n\"J\",1300000,1.85,0\r\n");
  const RunResult prep =
      RunInDir(dir.path(), ShellQuote(support::ProgramPath("gtprep")) + " 9 REP9.PRT");
  ASSERT_EQ(0, prep.status) << prep.out << prep.err;
  const std::string parameters = dir.Read("MOD9.PAR");
  ASSERT_EQ(1 + 2 * (27 + 3), LineCount(parameters));
  EXPECT_EQ(0u, parameters.find(" 2             3 \r\n"));

  // Start area T9 with 50 iterations, run model 9 with the three quantiles
  // 1, 2, 4, no probability of zero deposits and seed 777, add it, exit.
  dir.Write("session.txt", "1\nT9\n50\nA. ASSESSOR\nTRACT NINE\n2\n9\n3\n1,2,4\n\n777\n4\n8\n");
  const RunResult run =
      RunInDir(dir.path(), ShellQuote(support::ProgramPath("kestonb")) + " <session.txt");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  const std::string printout = dir.Read("T9.9");
  EXPECT_NE(std::string::npos, printout.find("SMALL MODEL 9, CU-AU")) << run.out;
  EXPECT_NE(std::string::npos, printout.find("SORTED SIMULATION RESULTS FOR COPPER"));
  EXPECT_NE(std::string::npos, printout.find("SORTED SIMULATION RESULTS FOR GOLD"));
  EXPECT_TRUE(dir.Exists("T9.PRT"));
  EXPECT_EQ(std::string::npos, run.out.find("CANNOT")) << run.out;
}

}  // namespace
