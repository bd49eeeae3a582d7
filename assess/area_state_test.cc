/*
 * Checks the conversions between the program's tables and the record, with round trips for the
 * texts, the quantiles and the area counts. The count tests also load into tables that already
 * hold other values, to show that a load replaces them and does not merge.
 */
#include "assess/area_state.h"

#include <gtest/gtest.h>

namespace assess {
namespace {

// Each text has a value of its own, so two fields swapped in the positional list of AreaInfoOf
// would show.
TEST(AreaStateTest, TextsGoToTheirOwnFieldsBothWays) {
  AreaState area;
  area.short_name = "TRACT";
  area.requester = "J. DOE";
  area.area_name = "NORTH RANGE";
  area.request_date = "03-14-1991";
  area.iterations = 4999;
  const record::AreaInfo info = AreaInfoOf(area, "1991-03-14T10:00:00+00:00");
  EXPECT_EQ("TRACT", info.short_name);
  EXPECT_EQ("J. DOE", info.requester);
  EXPECT_EQ("NORTH RANGE", info.area_name);
  EXPECT_EQ("03-14-1991", info.request_date);
  EXPECT_EQ(4999, info.iterations);
  EXPECT_EQ("1991-03-14T10:00:00+00:00", info.created_at);
  EXPECT_EQ("", info.tract_id);

  // Opened again under the name typed this time; the record's texts stay.
  const AreaState back = AreaStateOf(info, "tract");
  EXPECT_EQ("tract", back.short_name);
  EXPECT_EQ("J. DOE", back.requester);
  EXPECT_EQ("NORTH RANGE", back.area_name);
  EXPECT_EQ("03-14-1991", back.request_date);
  EXPECT_EQ(4999, back.iterations);
  EXPECT_TRUE(back.started);
  EXPECT_EQ("J. DOE\r\nNORTH RANGE\r\n03-14-1991\r\n", MainFileText(back));
}

TEST(AreaStateTest, RunSettingsKeepTheDefaultP0EmptyBothWays) {
  struct Case {
    std::vector<int> quantiles;
    std::optional<float> p0;
    std::int16_t last;
  };
  // The cases cover p0 absent, p0 set, and p0 set to zero, which must not be taken for absent. The
  // last case also uses nine values with repeats, which must be kept in order.
  for (const Case& c : {Case{{1, 3, 8}, std::nullopt, 8}, Case{{0, 1, 2, 4, 9}, 0.25f, 9},
                        Case{{2, 2, 2, 3, 3, 4, 5, 6, 7}, 0.0f, 7}}) {
    record::Run run;
    run.model = 17;
    run.quantiles = c.quantiles;
    run.p0 = c.p0;
    const RunSettings settings = SettingsOf(run);
    EXPECT_EQ(17, settings.model_number);
    // An ASSERT, because with a wrong count the comparison value by value below would mean
    // nothing.
    ASSERT_EQ(c.quantiles.size(), static_cast<std::size_t>(settings.num_quantiles));
    for (std::size_t i = 0; i < c.quantiles.size(); ++i)
      EXPECT_EQ(c.quantiles[i], settings.quantiles[i]);
    EXPECT_EQ(c.p0, settings.p0);
    EXPECT_EQ(c.last, settings.last_quantile());
    record::Run back;
    SetRecordQuantiles(settings, back);
    EXPECT_EQ(c.quantiles, back.quantiles);
    EXPECT_EQ(c.p0, back.p0);
  }
}

TEST(AreaStateTest, CountRowsOnlyForCountsDrawnOrLikely) {
  CountTables counts;
  counts.area_prob[0] = 0.5f;
  counts.area_freq[0] = 10;
  counts.area_freq[3] = 2;  // drawn, though of no probability
  // The highest count the tables have, to catch a loop that ends one too early.
  counts.area_prob[kCounts - 1] = 0.125f;
  const std::vector<record::CountRow> rows = AreaCountRows(counts);
  const std::vector<record::CountRow> expected = {
      {0, 0.5f, 10}, {3, 0.0f, 2}, {kCounts - 1, 0.125f, 0}};
  EXPECT_EQ(expected, rows);

  // Read back into tables that held something else; rows naming no count of
  // the tables are passed over.
  CountTables read;
  // Count 5 has no row in the stored list, so only the zeroing in AreaCountsOf can bring it back
  // to 0.
  read.area_prob[5] = 0.75f;
  read.area_freq[5] = 7;
  std::vector<record::CountRow> stored = rows;
  stored.push_back({-1, 0.5f, 1});
  stored.push_back({kCounts, 0.5f, 1});
  AreaCountsOf(stored, read);
  EXPECT_EQ(counts.area_prob, read.area_prob);
  EXPECT_EQ(counts.area_freq, read.area_freq);
}

TEST(AreaStateTest, ModelCountsReplaceTheWholeTables) {
  record::Run run;
  // Count 1 has no row and must be cleared; the kCounts row lies one past the tables and must be
  // skipped. The total of 18 equals 0*3 + 2*9, but it is copied from the run.
  run.counts = {{0, 0.25f, 3}, {2, 0.75f, 9}, {kCounts, 1.0f, 1}};
  run.total_deposits = 18.0f;
  CountTables counts;
  counts.model_prob[1] = 0.5f;
  counts.model_freq[1] = 4;
  ModelCountsOf(run, counts);
  CountTables expected;
  expected.model_prob[0] = 0.25f;
  expected.model_freq[0] = 3;
  expected.model_prob[2] = 0.75f;
  expected.model_freq[2] = 9;
  EXPECT_EQ(expected.model_prob, counts.model_prob);
  EXPECT_EQ(expected.model_freq, counts.model_freq);
  EXPECT_EQ(18.0f, counts.total_deposits);
}

}  // namespace
}  // namespace assess
