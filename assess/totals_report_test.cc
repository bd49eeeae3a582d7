/*
 * Checks the totals printout against exact text, both as single page lines and as the joined file
 * bytes. The fixture holds the report's data in members; a test changes them, then either calls
 * Build for the whole text or makes a TotalsReport itself for one page. Array index i belongs to
 * commodity i + 1, so gold, commodity 4, is set at index 3.
 */
#include "assess/totals_report.h"

#include <gtest/gtest.h>

namespace assess {
namespace {

class TotalsReportTest : public ::testing::Test {
 protected:
  AreaState area_{"A", "R", "F", "03-03-1994", 40, true};
  Amounts sums_{};
  std::array<std::int16_t, kCounts> freq_{};
  std::array<float, kCounts> prob_{};
  std::vector<Amounts> iterations_ = std::vector<Amounts>(40);
  int last_quantile_ = 3;

  // Recomputes the sums from iterations_ on each call, since the sums decide which commodities get
  // a page and a test may call it again after changing a member.
  std::string Build() {
    for (auto& s : sums_) s = 0.0f;
    for (const Amounts& it : iterations_)
      for (std::size_t c = 0; c < sums_.size(); ++c) sums_[c] += it[c];
    const TotalsReport report{area_, last_quantile_, sums_, freq_, prob_, iterations_};
    return BuildTotalsPrintout(report, nullptr);
  }
};

TEST_F(TotalsReportTest, TitleBlockAndLastFormFeed) {
  const std::string text = Build();  // nothing in the totals: no page
  EXPECT_EQ(
      "                        KESTON SIMULATION RESULTS\r\n"
      "                         TOTAL OF ALL MODELS\r\n"
      "                       (EXPRESSED IN METRIC TONS)\r\n"
      "\r\n\r\n\r\n"
      "                        REQUESTED BY: R\r\n"
      "\r\n\r\n\r\n"
      "                        ASSESSMENT AREA: F\r\n"
      "\r\n\r\n\r\n"
      "                        REQUEST DATE: 03-03-1994\r\n"
      "\f\r\n",
      text);
}

TEST_F(TotalsReportTest, PositiveInOneIterationOf40) {
  iterations_[17][3] = 12.5f;  // gold
  // sums_ stays all 0 here: TotalsCommodityPage takes its total from the iterations, not from the
  // sums.
  const TotalsReport report{area_, last_quantile_, sums_, freq_, prob_, iterations_};
  const std::vector<std::string> page = TotalsCommodityPage(report, 4);
  // Four opening lines, five of block headings, 23 rows and two for the means; no count table, as
  // gold is not the tonnes commodity.
  ASSERT_EQ(4u + 5 + 23 + 2, page.size());
  EXPECT_EQ("\f", page[0]);
  EXPECT_EQ("TOTAL OF ALL MODELS", page[1]);
  EXPECT_EQ("SORTED TOTAL SIMULATION RESULTS FOR GOLD", page[4]);
  EXPECT_EQ("         UNCONDITIONAL                   CONDITIONAL", page[8]);
  EXPECT_EQ("   1                   0.000     40                  12.500", page[9]);
  EXPECT_EQ("   2                   0.000     40                  12.500", page[10]);
  EXPECT_EQ("  40                  12.500     40                  12.500", page[31]);
  EXPECT_EQ("       UNCONDITIONAL MEAN GOLD         CONDITIONAL MEAN", page[32]);
  // 12.5 / 40 and 12.5 / 1.
  EXPECT_EQ("                       0.313                         12.500", page[33]);
}

TEST_F(TotalsReportTest, CountTableOnTonnesPageOnly) {
  for (auto& it : iterations_) it[18] = 100.0f;
  // Gives commodity 2 a page as well, so that a table repeated there would show up in the row
  // count below.
  iterations_[0][1] = 1.0f;
  freq_[0] = 10;
  // freq_[1] stays 0, yet the row for 1 must appear because the highest count is 2.
  freq_[2] = 30;
  prob_[0] = 0.25f;
  prob_[1] = 0.125f;
  prob_[2] = 0.625f;
  const std::string text = Build();
  const std::string table =
      "\r\n"
      "N=   0  FREQ(N)=       10 PROB(N)=0.2500000\r\n"
      "\r\n"
      "N=   1  FREQ(N)=        0 PROB(N)=0.1250000\r\n"
      "\r\n"
      "N=   2  FREQ(N)=       30 PROB(N)=0.6250000\r\n"
      "\f\r\n";
  EXPECT_EQ(table, text.substr(text.size() - table.size()));
  int rows = 0;
  for (std::size_t at = text.find("FREQ(N)"); at != std::string::npos;
       at = text.find("FREQ(N)", at + 1))
    ++rows;
  EXPECT_EQ(3, rows) << "one count table, on the TONNES page";

  last_quantile_ = 0;  // no table after a run whose quantiles were all 0
  EXPECT_EQ(std::string::npos, Build().find("FREQ(N)"));
}

TEST_F(TotalsReportTest, CountsReaching499EndWithTheOrMoreRow) {
  for (auto& it : iterations_) it[18] = 1.0f;
  freq_[0] = 20;
  freq_[499] = 20;
  prob_[499] = 0.5f;
  const std::string text = Build();
  EXPECT_NE(std::string::npos, text.find("N= 498  FREQ(N)=        0 PROB(N)=0.0000000\r\n\r\n"
                                         "N>=499  FREQ(N)=       20 PROB(N)=0.5000000\r\n\f\r\n"));
  // Count 499 may appear only in the N>= row, not as a plain row too.
  EXPECT_EQ(std::string::npos, text.find("N= 499"));
}

}  // namespace
}  // namespace assess
