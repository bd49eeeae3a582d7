// Two different models run in one area and each added to the totals, the
// totals printed through KESTON_PRINTER: the totals file must hold, iteration
// by iteration and field by field, the sum of the two runs' scratch records,
// and its tally the deposits of both runs.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "tests/support/mbf_reference.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_models.h"

namespace {

constexpr int kIterations = 50;

float Mbf(const std::string& bytes, std::size_t at) { return support::MbfField(bytes, at); }

// Deposits of a run from its printout's count table: the sum of N x FREQ(N)
// over the first page's table.
long DepositsOf(const std::string& printout) {
  long total = 0;
  std::size_t at = printout.find("\r\nN=");
  const std::size_t end = printout.find("MEAN NUMBER OF DEPOSITS", at);
  while (at != std::string::npos && at < end) {
    int n = 0, freq = 0;
    EXPECT_EQ(2, std::sscanf(printout.c_str() + at + 2, "N= %d FREQ(N)= %d", &n, &freq));
    total += static_cast<long>(n) * freq;
    at = printout.find("\r\nN=", at + 2);
  }
  return total;
}

TEST(KestonbTotalsSessionTest, TotalsAreTheSumsOfTheRuns) {
  support::TempDir dir;
  support::WriteModels7And8(dir);
  dir.Write("session.txt",
            "1\nA\n50\nR\nF\n" + support::kRunCopperGold7 +
                "7\ncp A.SCR RUN1.SCR\n\n\n"
                "4\n" +
                support::kRunZincCopper8 +
                "7\ncp A.SCR RUN2.SCR\n\n\n"
                "4\n"
                "4\n\n"  // a second addition of the same run is refused
                "5\n\n"
                "8\n");
  const support::RunResult r = support::RunInDir(
      dir.path(), "KESTON_PRINTER='cat >printed.txt' " +
                      support::ShellQuote(support::ProgramPath("kestonb")) + " <session.txt");
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.out.find("NO NEW MODEL RUN TO ADD - RUN A MODEL FIRST\n"));

  const std::string run1 = dir.Read("RUN1.SCR"), run2 = dir.Read("RUN2.SCR");
  const std::string totals = dir.Read("A.TOT");
  ASSERT_EQ(184u * (kIterations + 1), run1.size());
  ASSERT_EQ(run1.size(), run2.size());
  ASSERT_EQ(run1.size(), totals.size());
  int copper_in_both = 0;
  for (int k = 1; k <= kIterations; ++k) {
    for (int c = 0; c < 46; ++c) {
      const std::size_t at = 184u * k + 4u * c;
      const float sum = Mbf(run1, at) + Mbf(run2, at);
      EXPECT_EQ(sum, Mbf(totals, at)) << "iteration " << k << ", commodity " << c + 1;
      copper_in_both += c == 1 && Mbf(run1, at) > 0 && Mbf(run2, at) > 0;
    }
  }
  EXPECT_GT(copper_in_both, 0);  // both models carry copper

  // The tally: both runs' deposits, from their printouts' count tables.
  const long deposits = DepositsOf(dir.Read("A.7")) + DepositsOf(dir.Read("A.8"));
  EXPECT_GT(deposits, 0);
  const int tally = static_cast<std::int16_t>(static_cast<unsigned char>(totals[0]) |
                                              static_cast<unsigned char>(totals[1]) << 8);
  EXPECT_EQ(deposits, tally);

  // The printout went to the printer as it is; its count table covers every
  // iteration and the pages follow commodity order.
  const std::string printout = dir.Read("A.PRT");
  EXPECT_EQ(printout, dir.Read("printed.txt"));
  const std::size_t copper = printout.find("SORTED TOTAL SIMULATION RESULTS FOR COPPER");
  const std::size_t gold = printout.find("SORTED TOTAL SIMULATION RESULTS FOR GOLD");
  const std::size_t zinc = printout.find("SORTED TOTAL SIMULATION RESULTS FOR ZINC");
  const std::size_t tonnes = printout.find("SORTED TOTAL SIMULATION RESULTS FOR TONNES");
  EXPECT_TRUE(copper < gold && gold < zinc && zinc < tonnes && tonnes != std::string::npos);
  long frequencies = 0;
  for (std::size_t at = printout.find("FREQ(N)=", tonnes); at != std::string::npos;
       at = printout.find("FREQ(N)=", at + 1)) {
    frequencies += std::stol(printout.substr(at + 8, 9));
  }
  EXPECT_EQ(kIterations, frequencies);
}

}  // namespace
