// A model run through the plain stream with a model small enough to be worked
// out by hand: one suite, tonnage and copper, an identity factor, a normal
// table and quantile tables that are straight lines, and deposit counts that
// are always 1. Every value is then a simple function of the generator's
// states, which the test forms itself with 64-bit residues.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/mbf_reference.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kIterations = 5;
constexpr std::int64_t kM = 2147483647;

// TNTABLE.DAT: p = (r - 0.5) / 101 and z = (r - 51) / 10, both straight in r,
// so that u -> z -> p is the identity between rows 1 and 100.
std::string LinearNormalTable() {
  std::string text;
  char line[64];
  for (int r = 1; r <= 101; ++r) {
    std::snprintf(line, sizeof line, "%.9f,%.1f\r\n", (r - 0.5) / 101, (r - 51) / 10.0);
    text += line;
  }
  return text;
}

// The probability a uniform deviate becomes on this table: itself, except
// below TP(1) (z is extended below TZ(1): p = 0.001) and from TP(100) on (z is
// extended beyond TZ(100): p = 0.999).
double Probability(double u) {
  if (u < 0.5 / 101) return 0.001;
  if (u >= 99.5 / 101) return 0.999;
  return u;
}

// One suite, NVAR = 2: tonnage 0, 40000, ..., 1000000 and copper grade 0,
// 0.08, ..., 2 percent at the 26 grid points (straight lines in p), identity
// factor, proportion 1.
std::string Mod7Par() {
  std::string text = " 1             2 \r\n";
  char line[64];
  for (int k = 0; k < 26; ++k) {
    std::snprintf(line, sizeof line, "%17.5f%17.5f\r\n", 40000.0 * k, 0.08 * k);
    text += line;
  }
  text += "          1.00000          0.00000\r\n          0.00000          1.00000\r\n";
  text += "          1.00000\r\n";
  return text;
}

float Mbf(const std::string& bytes, std::size_t at) { return support::MbfField(bytes, at); }

TEST(KestonbRunSessionTest, HandWorkedRun) {
  support::TempDir dir;
  dir.Write("TNTABLE.DAT", LinearNormalTable());
  dir.Write("7.DEF", "MOD7.GT\r\nMOD7.PAR\r\nHAND MODEL\r\n1\r\n19,2\r\n");
  dir.Write("MOD7.PAR", Mod7Par());
  // Area A of 5 iterations; model 7, quantiles 1,1,1 and p0 = 0 (every
  // iteration draws one deposit), seed 1; the scratch file is copied before
  // the exit deletes it.
  dir.Write("session.txt",
            "1\nA\n5\nR. HAND\nWORKED AREA\n"
            "2\n7\n3\n1,1,1\n0\n1\n"
            "7\ncp A.SCR KEPT.SCR\n\n\n8\n");
  const support::RunResult r = support::RunInDir(
      dir.path(), support::ShellQuote(support::ProgramPath("kestonb")) + " <session.txt");
  ASSERT_EQ(0, r.status) << r.err;

  // Per iteration: one deviate for the count, one for the suite, ten for the
  // normal deviates of which the first two carry tonnage and copper.
  std::int64_t x = 1;
  std::vector<double> tonnage, copper;
  for (int it = 0; it < kIterations; ++it) {
    std::vector<double> u;
    for (int d = 0; d < 12; ++d) {
      x = x * 16807 % kM;
      u.push_back(static_cast<float>(x * 4.656612875E-10));
    }
    const double p1 = Probability(u[2]), p2 = Probability(u[3]);
    tonnage.push_back(1e6 * p1);
    copper.push_back(1e6 * p1 * 2 * p2 / 100);
  }
  // Seed 1: the first iteration's tonnage deviate is the third state,
  // 1622650073 (u = 0.7556).
  EXPECT_NEAR(755605.3, tonnage[0], 0.1);

  const std::string scratch = dir.Read("KEPT.SCR");
  ASSERT_EQ(184u * (kIterations + 1), scratch.size());
  for (int it = 0; it < kIterations; ++it) {
    const std::size_t record = 184u * (it + 1);
    EXPECT_NEAR(tonnage[it], Mbf(scratch, record + 4 * 18), 0.5) << it;
    EXPECT_NEAR(copper[it], Mbf(scratch, record + 4 * 1), 0.01) << it;
    for (int c = 0; c < 46; ++c) {
      if (c != 18 && c != 1) {
        EXPECT_EQ(0.0f, Mbf(scratch, record + 4 * c)) << it << " " << c;
      }
    }
  }
  EXPECT_FALSE(dir.Exists("A.SCR"));  // the exit deletes it

  // The printout: the copper and tonnes pages, their smallest and largest
  // values and means, the count table and the mean number of deposits.
  const std::string printout = dir.Read("A.7");
  auto line_after = [&](const std::string& head, int n) {
    std::size_t at = printout.find(head);
    for (int i = 0; i < n && at != std::string::npos; ++i) at = printout.find("\r\n", at) + 2;
    return at == std::string::npos ? std::string()
                                   : printout.substr(at, printout.find("\r\n", at) - at);
  };
  for (const auto& [name, values] :
       {std::pair{std::string("COPPER"), copper}, std::pair{std::string("TONNES"), tonnage}}) {
    const std::string head = "SORTED SIMULATION RESULTS FOR " + name + "\r\n";
    ASSERT_NE(std::string::npos, printout.find(head)) << name;
    double low = values[0], high = values[0], sum = 0;
    for (double v : values) {
      low = std::min(low, v);
      high = std::max(high, v);
      sum += v;
    }
    int pos1 = 0, cpos1 = 0, pos23 = 0, cpos23 = 0;
    double v1 = 0, c1 = 0, v23 = 0, c23 = 0;
    ASSERT_EQ(4,
              std::sscanf(line_after(head, 5).c_str(), "%d %lf %d %lf", &pos1, &v1, &cpos1, &c1));
    ASSERT_EQ(
        4, std::sscanf(line_after(head, 27).c_str(), "%d %lf %d %lf", &pos23, &v23, &cpos23, &c23));
    EXPECT_EQ(1, pos1);
    EXPECT_EQ(1, cpos1);  // every iteration has a deposit: F = 1
    EXPECT_EQ(5, pos23);
    EXPECT_NEAR(low, v1, 0.5) << name;
    EXPECT_NEAR(high, v23, 0.5) << name;
    EXPECT_EQ(v1, c1);
    double mean = 0, conditional = 0;
    ASSERT_EQ(2, std::sscanf(line_after(head, 29).c_str(), "%lf %lf", &mean, &conditional));
    EXPECT_NEAR(sum / kIterations, mean, 0.5) << name;
    EXPECT_EQ(mean, conditional);
  }
  EXPECT_NE(std::string::npos,
            printout.find("EMPIRICAL ( 1 , 1 , 1 )\r\n"
                          "THE PROBABILITY OF ZERO DEPOSITS WAS SET TO  0.0000\r\n"));
  EXPECT_NE(std::string::npos,
            printout.find("\r\nN=   0  FREQ(N)=        0 PROB(N)=0.0000000\r\n\r\n"
                          "N=   1  FREQ(N)=        5 PROB(N)=1.0000000\r\n\r\n"
                          "MEAN NUMBER OF DEPOSITS=      1.000\r\n"));
  EXPECT_EQ(0u, printout.find("                        KESTON SIMULATION RESULTS\r\n"));
  EXPECT_EQ(printout.size() - 3, printout.rfind("\f\r\n"));
  EXPECT_NE(std::string::npos,
            r.out.find("PROCESSING EACH METAL \nPROCESSING COPPER\nPROCESSING TONNES\n"));
}

}  // namespace
