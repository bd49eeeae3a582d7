#include "report/html_report.h"

#include <gtest/gtest.h>

#include <regex>

#include "report/record_fixture.h"
#include "tests/support/text_count.h"

namespace report {
namespace {

TEST(HtmlReportTest, SelfContainedPageWithEveryChart) {
  AreaSummary s = fixture::TwoRunArea();
  s.area.requester = "A <B> & C";
  s.area_counts = {{0, 0.25f, 1}, {2, 0.75f, 1}};
  const std::vector<RenderedChart> charts = AreaCharts(s);
  const std::string html = HtmlReport(s, charts);

  EXPECT_EQ(0u, html.find("<!DOCTYPE html>\n<html lang=\"en\">"));
  EXPECT_EQ(static_cast<int>(charts.size()), support::Count(html, "<svg class=\"chart\""));
  // Each chart's legend is HTML text under it, its symbols small inline SVGs.
  EXPECT_EQ(static_cast<int>(charts.size()), support::Count(html, "<ul class=\"legend\">"));
  EXPECT_EQ(0, support::Count(html, "<script"));
  EXPECT_EQ(0, support::Count(html, "src="));
  EXPECT_EQ(0, support::Count(html, "url("));
  const std::regex href("href=\"([^\"]*)\"");
  int links = 0;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator();
       ++it, ++links) {
    const std::string target = (*it)[1];
    ASSERT_EQ('#', target[0]) << target;
    EXPECT_NE(std::string::npos, html.find("id=\"" + target.substr(1) + "\"")) << target;
  }
  EXPECT_EQ(static_cast<int>(charts.size()) + 2, links);  // the charts, runs and summary

  EXPECT_NE(std::string::npos, html.find("<td>A &lt;B&gt; &amp; C</td>"));
  EXPECT_NE(std::string::npos, html.find("SHA-256 " + std::string(64, 'b')));
  EXPECT_NE(std::string::npos, html.find("<td>MOD8.PAR<br>"));
  EXPECT_EQ(3, support::Count(html, "<table class=\"summary\">"));
  // Print repeats the header rows; a phone scrolls the table in its box.
  EXPECT_EQ(4, support::Count(html, "<thead>"));  // the runs and the three scopes
  EXPECT_EQ(3, support::Count(html, "<div class=\"scroll\"><table class=\"summary\">"));
  EXPECT_EQ(3, support::Count(html, "<td class=\"key\">"));
  EXPECT_NE(std::string::npos, html.find("<th title=\"at_least_05\">at least<br>0.05</th>"));
  // Run 1's tonnage row: the mean 2 with its interval, the level 0.95 with
  // only its upper end.
  // A short interval holds no break; a long one breaks only after "to".
  EXPECT_NE(std::string::npos, html.find("<td class=\"num\">2<span class=\"ci\">0.04\u00A0to\u00A0"
                                         "3.96</span></td>"));
  EXPECT_NE(std::string::npos,
            html.find("<td class=\"num\">1<span class=\"ci\">\u2013\u00A0to\u00A03</span></td>"));
}

TEST(HtmlReportTest, LongIntervalsBreakOnlyAfterTo) {
  record::AreaRecord r = fixture::Area("BIG", 2);
  fixture::AddRun(r, 8, true, {fixture::Amounts(19, {2.5e9f, 3e9f})});
  r.totals = {fixture::Amounts(19, {2.5e9f, 3e9f})};
  AreaSummary s;
  std::string error;
  ASSERT_TRUE(SummarizeArea("BIG", r, &s, &error)) << error;
  const std::string html = HtmlReport(s, {});
  // mean 2.75e9, se 2.5e8: 2.75e9 -/+ 4.9e8 (worked by hand), digits grouped by U+202F.
  const std::string g = "\u202F";
  EXPECT_NE(std::string::npos,
            html.find("<span class=\"ci\">2" + g + "260" + g + "000" + g + "000\u00A0to 3" + g +
                      "240" + g + "000" + g + "000</span>"))
      << html;
}

// P(none) with its Wilson interval (0 of 2 iterations: 0 to 0.6576, from a
// one-off Python script), and the warning on the mean's interval below 1000
// iterations only.
TEST(HtmlReportTest, ProbabilityOfNoneIntervalAndTheMeanWarning) {
  const std::string warning = "<p class=\"warning\">With fewer than 1000 iterations";
  AreaSummary s = fixture::TwoRunArea();
  const std::string html = HtmlReport(s, {});
  EXPECT_NE(std::string::npos,
            html.find("<td class=\"num\">0.0000<span class=\"ci\">0.0000 to 0.6576</span></td>"));
  EXPECT_EQ(1, support::Count(html, warning));
  for (const int n : {999, 1000, 4999}) {
    s.area.iterations = n;
    EXPECT_EQ(n < 1000 ? 1 : 0, support::Count(HtmlReport(s, {}), warning)) << n;
  }
}

TEST(HtmlReportTest, CombinedAreaShowsItsPartsAndNoRuns) {
  AreaSummary s = fixture::TwoRunArea();
  s.combined = {"A", "B"};
  s.runs.clear();
  s.scopes.resize(1);
  const std::string html = HtmlReport(s, AreaCharts(s));
  EXPECT_NE(std::string::npos, html.find("<h1>Combined assessment areas T1</h1>"));
  EXPECT_NE(std::string::npos, html.find("<tr><th>Sum of the totals of</th><td>A, B</td></tr>"));
  EXPECT_EQ(std::string::npos, html.find("id=\"runs\""));
  EXPECT_EQ(1, support::Count(html, "<svg class=\"chart\""));
}

}  // namespace
}  // namespace report
