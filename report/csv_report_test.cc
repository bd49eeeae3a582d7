#include "report/csv_report.h"

#include <gtest/gtest.h>

#include "report/record_fixture.h"

namespace report {
namespace {

// The numbers are those of json_report_test.cc (worked by hand and with a
// one-off Python script; the exact ranks for n = 2 give the 0.9 level an upper
// end and the 0.1 level a lower one).
TEST(CsvReportTest, SummaryRowsWithEmptyCellsForNulls) {
  EXPECT_EQ(
      "scope,run,model,added,code,commodity,n,mean,mean_se,mean_low,mean_high,sd,p_none,"
      "p_none_low,p_none_high,p_mean_or_more,q95,q95_low,q95_high,q90,q90_low,q90_high,q50,q50_low,"
      "q50_high,q10,q10_low,"
      "q10_high,q05,q05_low,q05_high\r\n"
      "totals,,,,19,TONNES,2,2,1,0.040000000000000036,3.96,1.4142135623730951,0,0,"
      "0.6576280471103807,0.5,1,,3,1,,3,1,,,3,1,,3,1,\r\n"
      "run,1,8,true,19,TONNES,2,2,1,0.040000000000000036,3.96,1.4142135623730951,0,0,"
      "0.6576280471103807,0.5,1,,3,1,,3,1,,,3,1,,3,1,\r\n"
      "run,2,9,false,2,COPPER,2,0.05000000074505806,0.05000000074505806,-0.04800000071525573,"
      "0.14800000220537185,0.07071067917232597,0.5,0.09452865480086611,0.905471345199134,0.5,"
      "0,,0.1,0,,0.1,0,,,0.1,0,,0.1,0,\r\n",
      SummaryCsv(fixture::TwoRunArea()));
}

TEST(CsvReportTest, IterationsOfEveryScopeOverTheUnionOfCommodities) {
  EXPECT_EQ(
      "scope,run,model,iteration,COPPER,TONNES\r\n"
      "totals,,,1,0,3\r\n"
      "totals,,,2,0,1\r\n"
      "run,1,8,1,0,3\r\n"
      "run,1,8,2,0,1\r\n"
      "run,2,9,1,0.1,0\r\n"
      "run,2,9,2,0,0\r\n",
      IterationsCsv(fixture::TwoRunArea()));
}

}  // namespace
}  // namespace report
