#include "report/charts.h"

#include <gtest/gtest.h>

#include <regex>

#include "report/record_fixture.h"
#include "tests/support/text_count.h"

namespace report {
namespace {

std::vector<std::string> Ids(const std::vector<RenderedChart>& charts) {
  std::vector<std::string> ids;
  for (const RenderedChart& c : charts) ids.push_back(c.id);
  return ids;
}

TEST(ChartsTest, EveryScopeGetsItsCharts) {
  AreaSummary s = fixture::TwoRunArea();
  EXPECT_EQ(
      (std::vector<std::string>{"totals-c19", "run1-counts", "run1-c19", "run2-counts", "run2-c2"}),
      Ids(AreaCharts(s)));  // no area counts in the record: no totals-counts
  s.area_counts = {{0, 0.25f, 1}, {2, 0.75f, 1}};
  const std::vector<RenderedChart> charts = AreaCharts(s);
  EXPECT_EQ((std::vector<std::string>{"totals-c19", "totals-counts", "run1-counts", "run1-c19",
                                      "run2-counts", "run2-c2"}),
            Ids(charts));
  EXPECT_EQ("T1 area totals: TONNES", charts[0].heading);
  EXPECT_EQ("T1 run 2 (model 9): COPPER", charts[5].heading);

  // The totals chart: the totals and the added run 1 (run 2 is not added and
  // has no tonnage); the area counts 0 to 2, count 1 filled in as zero.
  EXPECT_EQ(2, support::Count(charts[0].svg, "<polyline"));
  // The legend: in the .svg file, and as HTML under the page's chart; the
  // probability of none with the tables' four decimals.
  EXPECT_NE(std::string::npos,
            charts[0].file.find(">Run 1, model 8, probability of none 0.0000: MODEL 8 TITLE"));
  EXPECT_NE(
      std::string::npos,
      charts[0].legend.find("</svg> Run 1, model 8, probability of none 0.0000: MODEL 8 TITLE"));
  EXPECT_EQ(std::string::npos, charts[0].svg.find("MODEL 8 TITLE"));
  EXPECT_EQ(3, support::Count(
                   charts[1].svg,
                   "fill=\"#0072B2\" shape-rendering=\"crispEdges\"><title>"));  // probabilities
  EXPECT_EQ(
      3, support::Count(charts[1].svg,
                        "fill=\"#B07800\" shape-rendering=\"crispEdges\"><title>"));  // frequencies
  EXPECT_NE(std::string::npos, charts[1].svg.find("<title>1 deposit: probability 0</title>"));
  EXPECT_NE(std::string::npos, charts[1].svg.find("2 deposits: 1 of 2 iterations (0.5)"));
}

TEST(ChartsTest, ExceedanceChartMarksTheLevelsAndStatesTheProbabilityOfNone) {
  AreaSummary s = fixture::TwoRunArea();
  const std::vector<RenderedChart> charts = AreaCharts(s);
  const std::string& copper = charts.back().svg;  // run 2: amounts 0.1 and 0
  EXPECT_NE(std::string::npos, copper.find(">Run 2: probability of none 0.5000</text>"));
  // Levels 0.1 and 0.05 reach 0.1 t; 0.95, 0.9 and 0.5 are 0, which a log axis cannot show.
  EXPECT_EQ(2, support::Count(copper, "<circle"));
  EXPECT_NE(std::string::npos, copper.find("<title>Run 2, model 9: at least 0.1 t with probability "
                                           "0.05 (95 % interval 0 t to -)</title>"));
  for (const RenderedChart& c : charts) {
    EXPECT_EQ(0, support::Count(c.svg, "href")) << c.id;
    EXPECT_EQ(0, support::Count(c.svg, "url(")) << c.id;
    EXPECT_EQ(0, support::Count(c.svg, "<script")) << c.id;
  }
}

// Run 1 is the only source of the totals' tonnage: its curve would lie
// under the totals' and is drawn over it, dashed, and the legend says so.
// The level points have their legend entry; the probability of none stands
// above the plot's frame, where no curve runs.
TEST(ChartsTest, ASoleSourceRunStaysVisibleAndTheLabelsStayOffTheCurves) {
  const std::vector<RenderedChart> charts = AreaCharts(fixture::TwoRunArea());
  const std::string& totals = charts[0].file;
  const std::size_t black = totals.find("<polyline fill=\"none\" stroke=\"#000000\"");
  const std::size_t run = totals.find("<polyline fill=\"none\" stroke=\"#B07800\"");
  ASSERT_NE(std::string::npos, black);
  ASSERT_NE(std::string::npos, run);
  EXPECT_LT(black, run);  // drawn later, so on top
  EXPECT_NE(std::string::npos, totals.find("stroke=\"#B07800\" stroke-width=\"1.8\" "
                                           "stroke-dasharray=\"8 4\""));
  EXPECT_NE(std::string::npos, totals.find("MODEL 8 TITLE (the same curve as Area totals)"));
  EXPECT_NE(std::string::npos,
            charts[0].legend.find(
                "Area totals: the amounts at probability 0.95, 0.9, 0.5, 0.1 and 0.05"));

  const std::regex frame(
      "<rect x=\"[0-9.]+\" y=\"([0-9.]+)\"[^>]*fill=\"none\" stroke=\"#555555\"");
  const std::regex note(
      "<text x=\"[0-9.]+\" y=\"([0-9.]+)\"[^>]*>Area totals: probability of none");
  std::smatch f, n;
  ASSERT_TRUE(std::regex_search(totals, f, frame));
  ASSERT_TRUE(std::regex_search(totals, n, note));
  EXPECT_LT(std::stod(n[1]) + 3, std::stod(f[1]));  // its descenders too
}

}  // namespace
}  // namespace report
