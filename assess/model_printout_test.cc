/*
 * Checks the model printout as exact text, from the estimate line alone up to whole pages built
 * from a small report. The page fixture starts with four iterations of zero amounts and zero sums;
 * a test sets amounts, sums, counts or settings and then calls Build, which formats the report as
 * it stands at that moment. Sums and iterations are set separately because the printout does not
 * derive one from the other.
 */
#include "assess/model_printout.h"

#include <gtest/gtest.h>

namespace assess {
namespace {

// Fills the front of the quantile array from the list, whose length becomes num_quantiles, so the
// list must fit the array. Without a second argument p0 stays unset.
RunSettings Settings(std::initializer_list<std::int16_t> q,
                     std::optional<float> p0 = std::nullopt) {
  RunSettings run;
  run.model_number = 7;
  run.num_quantiles = static_cast<std::int16_t>(q.size());
  std::copy(q.begin(), q.end(), run.quantiles.begin());
  run.p0 = p0;
  return run;
}

TEST(ModelPrintoutTest, EstimateLine) {
  EXPECT_EQ("EMPIRICAL ( 1 , 3 , 8 )", EstimateLine(Settings({1, 3, 8})));
  EXPECT_EQ("EMPIRICAL ( 1 , 2 , 4  6  9 )", EstimateLine(Settings({1, 2, 4, 6, 9})));
  EXPECT_EQ("EMPIRICAL ( 0 , 0 , 1  2  3  4  5  6  7 )",
            EstimateLine(Settings({0, 0, 1, 2, 3, 4, 5, 6, 7})));
}

class ModelPageTest : public ::testing::Test {
 protected:
  AreaState area_{"A", "R. REQUESTER", "FULL NAME", "03-03-1994", 4, true};
  RunSettings run_ = Settings({0, 1, 2});
  Amounts sums_{};
  std::array<std::int16_t, kCounts> freq_{};
  engine::CountProbabilities prob_{};
  std::vector<Amounts> iterations_ = std::vector<Amounts>(4);

  // ModelReport holds references to the fixture's members, so it is made anew here and used before
  // they can change. The total of 3 deposits is the same for each test.
  std::string Build(std::vector<std::string>* names = nullptr) {
    const ModelReport report{area_, run_, "TITLE", sums_, freq_, prob_, 3.0f, iterations_};
    return BuildModelPrintout(report, [&](std::string_view name) {
      if (names) names->emplace_back(name);
    });
  }
};

// With every sum 0 no page is built and no commodity name is reported.
TEST_F(ModelPageTest, EmptyRunHasHeaderAndOneFormFeed) {
  std::vector<std::string> names;
  EXPECT_EQ(
      "                        KESTON SIMULATION RESULTS\r\n"
      "\r\n"
      "                       (EXPRESSED IN METRIC TONS)\r\n"
      "\r\n\r\n\r\n"
      "                        REQUESTED BY: R. REQUESTER\r\n"
      "\r\n\r\n\r\n"
      "                        ASSESSMENT AREA: FULL NAME\r\n"
      "\r\n\r\n\r\n"
      "                        REQUEST DATE: 03-03-1994\r\n"
      "\f\r\n",
      Build(&names));
  EXPECT_TRUE(names.empty());
}

TEST_F(ModelPageTest, PageOfOneCommodity) {
  // Copper in iterations 2 and 4 only (F = 3 of 4), counts 0, 1, 2.
  iterations_[1][1] = 10.0f;
  // Slots count from 0: this is iteration 4, commodity 2.
  iterations_[3][1] = 30.0f;
  sums_[1] = 40.0f;
  // The slots not listed become 0; the last quantile is 2, so just these three are printed.
  freq_ = {2, 1, 1};
  prob_ = {0.5f, 0.25f, 0.25f};
  // A p0 of 0 is still a fixed p0, so its line must appear.
  run_.p0 = 0.0f;
  std::vector<std::string> names;
  const std::string page = Build(&names).substr(0, std::string::npos);
  EXPECT_EQ(std::vector<std::string>{"COPPER"}, names);
  // Skips the header page, which has a test of its own.
  const std::string start = page.substr(page.find('\f'));
  // The sorted column is 0, 0, 10, 30, so the first row pairs position 1, value 0, with position
  // 3, the first positive value.
  const std::string want_head =
      "\f\r\n"
      "TITLE\r\n"
      "EMPIRICAL ( 0 , 1 , 2 )\r\n"
      "THE PROBABILITY OF ZERO DEPOSITS WAS SET TO  0.0000\r\n"
      "\r\n\r\n"
      "SORTED SIMULATION RESULTS FOR COPPER\r\n"
      "\r\n"
      "           ORDER OF OCCURENCE\r\n"
      "\r\n"
      "      UNCONDITIONAL          CONDITIONAL\r\n"
      "   1               0.00000     3              10.00000\r\n";
  EXPECT_EQ(want_head, start.substr(0, want_head.size()));
  // Means: 40 / 4 and 40 / 2; the count table; 3 deposits over 4 iterations.
  const std::string want_tail =
      "   4              30.00000     4              30.00000\r\n"
      "            EXPECTED MEAN COPPER\r\n"
      "                10.00000             20.00000\r\n"
      "\r\n"
      "N=   0  FREQ(N)=        2 PROB(N)=0.5000000\r\n"
      "\r\n"
      "N=   1  FREQ(N)=        1 PROB(N)=0.2500000\r\n"
      "\r\n"
      "N=   2  FREQ(N)=        1 PROB(N)=0.2500000\r\n"
      "\r\n"
      "MEAN NUMBER OF DEPOSITS=      0.750\r\n"
      "\f\r\n";
  // Without this guard a page shorter than the tail would make the subtraction below wrap round to
  // a huge start position.
  ASSERT_GE(page.size(), want_tail.size());
  EXPECT_EQ(want_tail, page.substr(page.size() - want_tail.size()));
}

TEST_F(ModelPageTest, NoCountTableForZeroQuantilesAndNoZeroLineByDefault) {
  // A last quantile of 0 drops the count table, and Settings leaves p0 unset, which drops its
  // line.
  run_ = Settings({0, 0, 0});
  iterations_[0][18] = 5.0f;
  sums_[18] = 5.0f;
  const std::string text = Build();
  EXPECT_EQ(std::string::npos, text.find("N= "));
  EXPECT_EQ(std::string::npos, text.find("THE PROBABILITY OF ZERO"));
  EXPECT_NE(std::string::npos, text.find("SORTED SIMULATION RESULTS FOR TONNES"));
}

TEST_F(ModelPageTest, AllPositiveGivesEqualColumns) {
  // The amounts 4, 3, 2, 1 arrive in falling order, so the page must sort them. All are positive,
  // so both columns start at position 1 and both means are 10 / 4 = 2.5.
  for (int k = 0; k < 4; ++k) iterations_[k][18] = 4.0f - k;
  sums_[18] = 10.0f;
  const std::string text = Build();
  EXPECT_NE(std::string::npos,
            text.find("   1               1.00000     1               1.00000\r\n"));
  EXPECT_NE(std::string::npos, text.find("                 2.50000              2.50000\r\n"));
}

}  // namespace
}  // namespace assess
