#include "report/csv_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/record_fixture.h"

namespace report {
namespace {

// The numbers are those of json_report_test.cc (worked by hand and with a
// one-off Python script; the exact ranks for n = 2 give the 0.9 level an upper
// end and the 0.1 level a lower one).
TEST(CsvReportTest, SummaryRowsWithEmptyCellsForNulls) {
  EXPECT_EQ(
      "short_name,tract_id,scope,run,model,added,code,commodity,n,mean,mean_se,mean_low,"
      "mean_high,sd,p_none,p_none_low,p_none_high,p_mean_or_more,at_least_95,at_least_95_low,"
      "at_least_95_high,at_least_90,at_least_90_low,at_least_90_high,at_least_50,"
      "at_least_50_low,at_least_50_high,at_least_10,at_least_10_low,at_least_10_high,"
      "at_least_05,at_least_05_low,at_least_05_high\r\n"
      "T1,,totals,,,,19,TONNES,2,2,1,0.040000000000000036,3.96,1.4142135623730951,0,0,"
      "0.6576280471103807,0.5,1,,3,1,,3,1,,,3,1,,3,1,\r\n"
      "T1,,run,1,8,true,19,TONNES,2,2,1,0.040000000000000036,3.96,1.4142135623730951,0,0,"
      "0.6576280471103807,0.5,1,,3,1,,3,1,,,3,1,,3,1,\r\n"
      "T1,,run,2,9,false,2,COPPER,2,0.05000000074505806,0.05000000074505806,-0.04800000071525573,"
      "0.14800000220537185,0.07071067917232597,0.5,0.09452865480086611,0.905471345199134,0.5,"
      "0,,0.1,0,,0.1,0,,,0.1,0,,0.1,0,\r\n",
      SummaryCsv(fixture::TwoRunArea()));
}

TEST(CsvReportTest, IterationsOfEveryScopeOverTheUnionOfCommodities) {
  EXPECT_EQ(
      "short_name,tract_id,scope,run,model,iteration,COPPER,TONNES\r\n"
      "T1,,totals,,,1,0,3\r\n"
      "T1,,totals,,,2,0,1\r\n"
      "T1,,run,1,8,1,0,3\r\n"
      "T1,,run,1,8,2,0,1\r\n"
      "T1,,run,2,9,1,0.1,0\r\n"
      "T1,,run,2,9,2,0,0\r\n",
      IterationsCsv(fixture::TwoRunArea()));
}

// The join table: one header, then each area's rows under its own short name
// (as recorded, quoted when it needs it) and tract id, in command-line order.
TEST(CsvReportTest, TableStacksTheAreasUnderOneHeader) {
  record::AreaRecord other = fixture::Area("T,2", 1);
  other.area.tract_id = "AZ-7";
  fixture::AddRun(other, 17, true, {fixture::Amounts(2, {5})});
  other.totals = {fixture::Amounts(2, {5})};
  std::vector<AreaSummary> areas(2);
  areas[0] = fixture::TwoRunArea();
  std::string error;
  ASSERT_TRUE(SummarizeArea("T2", other, &areas[1], &error)) << error;
  const std::string table = SummaryTableCsv(areas);
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = table.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(table.substr(at, end - at));
  }
  ASSERT_EQ(6u, lines.size()) << table;  // the header, 3 rows of T1, 2 of the other area
  EXPECT_EQ(0u, lines[0].rfind("short_name,tract_id,scope,", 0));
  for (int i : {1, 2, 3}) EXPECT_EQ(0u, lines[i].rfind("T1,,", 0)) << lines[i];
  // n 1: no standard error, no interval ends; every level amount 5.
  // p_none 0 of 1: its Wilson interval is 0 to 1.96^2 / (1 + 1.96^2) = 0.79345...
  EXPECT_EQ("\"T,2\",AZ-7,totals,,,,2,COPPER,1,5,,,,0,0,0,0.7934567085261071,1,5,,,5,,,5,,,5,,,5,,",
            lines[4]);
  EXPECT_EQ(
      "\"T,2\",AZ-7,run,1,17,true,2,COPPER,1,5,,,,0,0,0,0.7934567085261071,1,5,,,5,,,5,,,5,,,5,,",
      lines[5]);
}

}  // namespace
}  // namespace report
