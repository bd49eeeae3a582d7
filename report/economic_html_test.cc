/*
 * Takes a fixture record through SummarizeAreaAndEconomics, EconomicCharts and EconomicHtmlSection
 * and looks for exact pieces of the resulting page. The pieces include tags, classes and decimals,
 * so a change of markup or rounding fails here as much as a change of the figures. The cases
 * differ only in what they alter in the fixture before the run.
 */
#include "report/economic_html.h"

#include <gtest/gtest.h>

#include "report/economic_charts.h"
#include "report/economic_fixture.h"

namespace report {
namespace {

// Builds one chart list per scenario in the order of econ, since the section pairs charts[k] with
// scenario k. A refused record is reported with its error line, but the function still goes on to
// return a section.
std::string Section(record::AreaRecord r) {
  AreaSummary area;
  std::vector<ScenarioSummary> econ;
  std::string error;
  EXPECT_TRUE(SummarizeAreaAndEconomics("E1", std::move(r), &area, &econ, &error)) << error;
  std::vector<std::vector<RenderedChart>> charts;
  for (std::size_t k = 0; k < econ.size(); ++k) charts.push_back(EconomicCharts(area, econ[k], k));
  return EconomicHtmlSection(area, econ, charts);
}

// The sensitivity rows of the fixture's totals, worked by hand: factor 1 has
// 5 of 12 deposits economic, P 0.5 (Wilson 0.2152 to 0.7848), copper 23.75
// of 35; factor 1.5 has 9 of 12, P 0.75, copper 28.75 of 35.
TEST(EconomicHtmlTest, SensitivityRowsAndCharts) {
  const std::string html = Section(fixture::EconomicArea());
  // 0.4167 is 5 / 12 and 0.6786 is the copper share 23.75 / 35.
  EXPECT_NE(std::string::npos,
            html.find("<tr><td class=\"key\">1</td><td class=\"num\">0.4167</td><td "
                      "class=\"num\">0.5000<span class=\"ci\">0.2152 to 0.7848</span></td><td "
                      "class=\"num\">23.75<span class=\"ci\">0.6786</span></td>"));
  EXPECT_NE(std::string::npos,
            html.find("<tr><td class=\"key\">1.5</td><td class=\"num\">0.7500</td><td "
                      "class=\"num\">0.7500<span class=\"ci\">0.4093 to 0.9285</span></td><td "
                      "class=\"num\">28.75<span class=\"ci\">0.8214</span></td>"));
  EXPECT_NE(std::string::npos, html.find("<td>USD per metric_ton</td>"));
  EXPECT_NE(std::string::npos, html.find("2024 annual average, nominal"));
  // The totals' charts; the run's scope has tables only.
  EXPECT_NE(std::string::npos, html.find("<figure id=\"econ1-totals-c2\">"));
  EXPECT_NE(std::string::npos, html.find("<figure id=\"econ1-totals-npv\">"));
  EXPECT_EQ(std::string::npos, html.find("<figure id=\"econ1-run1-"));
  EXPECT_EQ(std::string::npos, html.find("screened before the latest addition"));
}

TEST(EconomicHtmlTest, StaleTotalsGetTheRunsCharts) {
  record::AreaRecord r = fixture::EconomicArea();
  // Changing the record's digest alone makes the scenario's totals stale, so its totals scopes are
  // dropped.
  r.state.totals_sha256 = "totals-2";
  // Markup characters in the name show whether the heading escapes them.
  r.economics[0].name = "<B&B>";
  const std::string html = Section(std::move(r));
  EXPECT_NE(std::string::npos, html.find("The totals were screened before the latest addition"));
  EXPECT_NE(std::string::npos, html.find("<figure id=\"econ1-run1-npv\">"));
  EXPECT_EQ(std::string::npos, html.find("econ1-totals"));
  EXPECT_NE(std::string::npos, html.find("Scenario &lt;B&amp;B&gt;</h3>"));
  EXPECT_EQ(std::string::npos, html.find("<B&B>"));
}

TEST(EconomicHtmlTest, NothingWithoutScreenings) {
  record::AreaRecord r = fixture::EconomicArea();
  r.economics.clear();
  EXPECT_EQ("", Section(std::move(r)));
}

}  // namespace
}  // namespace report
