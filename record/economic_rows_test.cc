/*
 * Writes screenings through RecordWriter and checks them in two ways: by loading the whole record
 * again and by reading the columns with plain SQL. Every test starts with the sample record
 * already stored. Expected() adds screenings to that same sample, so each comparison also shows
 * that the rest of the record was left alone. The tests go from one screening written and read
 * back, through replacing and adding by name, to refused screenings that must not disturb a stored
 * one.
 */
#include "record/economic_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "record/record_loader.h"
#include "record/record_writer.h"
#include "record/test_economics.h"
#include "record/test_record.h"
#include "tests/support/temp_dir.h"

namespace record {
namespace {

using ::testing::ElementsAre;

class EconomicRowsTest : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps GoogleTest from running the test body, so no test works on a
  // record that was not written.
  void SetUp() override {
    std::string err;
    ASSERT_EQ(WriterOpen::kOpen, writer_.Open(Path(), "TRACT4.db", &err)) << err;
    ASSERT_TRUE(writer_.ReplaceAll(sample_, &err)) << err;
  }
  std::string Path() const { return dir_.File("TRACT4.db"); }
  // Uses EXPECT because a function that returns a value cannot use ASSERT. It reads the file by
  // its path and not through writer_.
  AreaRecord Load() {
    AreaRecord loaded;
    std::string err;
    EXPECT_EQ(LoadStatus::kLoaded, LoadRecord(dir_.path(), "TRACT4.db", &loaded, &err)) << err;
    return loaded;
  }
  // The sample as the loader gives it back, with `economics`.
  AreaRecord Expected(std::vector<EconomicScenario> economics) const {
    AreaRecord expected = sample_;
    expected.area_counts = {{2, 0.5f, 2}, {5, 0.5f, 1}};  // rows of zeros are left out
    expected.economics = std::move(economics);
    return expected;
  }

  // Declared before writer_, so it is destroyed after it and the directory outlives the writer.
  support::TempDir dir_;
  RecordWriter writer_;
  const AreaRecord sample_ = SampleRecord();
};

TEST_F(EconomicRowsTest, AScreeningLoadsAsItWasWritten) {
  std::string err;
  ASSERT_TRUE(writer_.RecordEconomics(SampleEconomics(), &err)) << err;
  EXPECT_EQ(Expected({SampleEconomics()}), Load());
}

// What a reader with plain SQL finds: the sums beside the arrays and the
// arrays' little-endian bytes (Python's struct.pack('<3f', 1e6, 0, 2e6),
// '<3i', 1, 0, 2 and '<3d', 1.5e6, 0, 2.25e7).
TEST_F(EconomicRowsTest, ColumnsHoldWhatTheirNamesSay) {
  std::string err;
  ASSERT_TRUE(writer_.RecordEconomics(SampleEconomics(), &err)) << err;
  // SQLite sorts NULL before numbers, so run_id IS NULL comes first in the order to put the totals
  // after the runs. The NPV total of run 1 is 1.5e6 + 0 + 2.25e7 = 24000000.
  EXPECT_THAT(SqlRows(Path(),
                      "SELECT f.price_factor, coalesce(s.run_id, 'TOTALS'), s.deposit_sum, "
                      "s.economic_sum, s.extrapolated_sum, s.no_ore_sum, s.npv_total "
                      "FROM economic_scope s JOIN economic_factor f USING (scenario_id, "
                      "factor_index) ORDER BY s.factor_index, s.run_id IS NULL, s.run_id"),
              ElementsAre("1.0|1|9|3|1|0|24000000.0", "1.0|2|4|1|0|1|125.5",
                          "1.0|TOTALS|9|3|1|0|24000000.0", "0.5|1|9|0|1|0|0.0", "0.5|2|4|0|0|1|0.0",
                          "0.5|TOTALS|9|0|1|0|0.0"));
  // Run 1 has a scope under both price factors, yet one row is expected: under factor 0.5 it has
  // no economic deposits and no amount row for commodity 19.
  EXPECT_THAT(SqlRows(Path(),
                      "SELECT hex(a.amounts), a.amount_sum, hex(s.economic_deposits), "
                      "hex(s.npv_sum) FROM economic_amount a JOIN economic_scope s "
                      "USING (scope_id) WHERE s.run_id = 1 AND a.commodity = 19"),
              ElementsAre("00247449000000000024F449|3000000.0|010000000000000002000000|"
                          "0000000060E336410000000000000000000000002A757541"));
  // The comparison yields 1 when the screening's digest equals the one in resume_state, which
  // avoids writing the digest out here.
  EXPECT_THAT(SqlRows(Path(),
                      "SELECT name, totals_sha256 = (SELECT totals_sha256 FROM resume_state), "
                      "unpriced, (SELECT group_concat(cost || ' ' || year || ' ' || value, ', ') "
                      "FROM economic_index) FROM economic_scenario"),
              ElementsAre("FIRST SCREEN|1|[1]|capital 1989 355.4, capital 2024 799.0, "
                          "operating 1989 355.4, operating 2024 799.0"));
  EXPECT_THAT(SqlRows(Path(), "SELECT entry, commodity, models, unit FROM economic_price"),
              ElementsAre("1|5|[]|troy_ounce", "2|19|[21,22]|metric_ton"));
}

TEST_F(EconomicRowsTest, TheSameNameReplacesAndAnotherNameIsKeptBeside) {
  std::string err;
  ASSERT_TRUE(writer_.RecordEconomics(SampleEconomics(), &err)) << err;
  EconomicScenario again = SampleEconomics();
  again.screened_at = "1994-03-05T10:00:00+01:00";
  again.price_factors = {2.0};
  // Keeps the first factor's three scopes: run 1, run 2 and the totals. Their price_factor must
  // then be set to 2.0 as well, or the writer would refuse them as not of their factor.
  again.scopes.resize(3);
  for (EconomicScope& scope : again.scopes) scope.price_factor = 2.0;
  ASSERT_TRUE(writer_.RecordEconomics(again, &err)) << err;
  EXPECT_EQ(Expected({again}), Load());
  // The sample has six scopes, so three rows show that the replaced ones were deleted and not just
  // hidden from the loader.
  EXPECT_THAT(SqlRows(Path(), "SELECT count(*) FROM economic_scope"), ElementsAre("3"));

  EconomicScenario second = SampleEconomics();
  second.name = "SECOND";
  second.text = "name = \"SECOND\"\n";
  // The loader checks the text against its digest, so the new text needs a new digest.
  second.sha256 = "b1b30261ae49b8eb2a9a9f3d8f35dee5a76e1f9a0335463aeb65c5da4ec1f806";  // hashlib
  ASSERT_TRUE(writer_.RecordEconomics(second, &err)) << err;
  EXPECT_EQ(Expected({again, second}), Load());

  // A rebuild (an upgrade, a rewrite) keeps them.
  ASSERT_TRUE(writer_.ReplaceAll(Load(), &err)) << err;
  // The record passed to ReplaceAll was itself loaded, so this covers a full round trip with two
  // screenings in their order.
  EXPECT_EQ(Expected({again, second}), Load());
}

TEST_F(EconomicRowsTest, ScreeningsThatDoNotFitTheRecordAreRefusedWithNothingWritten) {
  struct Case {
    const char* what;
    void (*edit)(EconomicScenario&);
  };
  // Dropping the last scope leaves 5 for 2 factors, which does not divide evenly. Scope 4 is run 2
  // under the second factor, so its short list is found only after four good scopes. CheckScopes
  // does not look at run ids, so the refusal of run 9 has to come from elsewhere on the writer's
  // path.
  const Case cases[] = {
      {"a run the record lacks", [](EconomicScenario& s) { s.scopes[1].run_id = 9; }},
      {"a list of two iterations",
       [](EconomicScenario& s) {
         s.scopes[4].no_ore = {0, 0};
       }},
      {"scopes not factor by factor", [](EconomicScenario& s) { s.scopes.pop_back(); }},
      {"a scope under another factor", [](EconomicScenario& s) { s.scopes[0].price_factor = 2; }},
      {"commodities out of order",
       [](EconomicScenario& s) { std::swap(s.scopes[0].amounts[0], s.scopes[0].amounts[1]); }},
  };
  std::string err;
  ASSERT_TRUE(writer_.RecordEconomics(SampleEconomics(), &err)) << err;
  for (const Case& c : cases) {
    EconomicScenario s = SampleEconomics();
    // Marks the refused screening. It has the name of the stored one, so a half-done replacement
    // would show as a missing screening or as this time.
    s.screened_at = "LATER";
    c.edit(s);
    EXPECT_FALSE(writer_.RecordEconomics(s, &err)) << c.what;
    EXPECT_THAT(err, ::testing::EndsWith("THE AREA CANNOT BE RESUMED")) << c.what;
    // Checked after every case, so a refusal that damaged the record is tied to the case that
    // caused it.
    EXPECT_EQ(Expected({SampleEconomics()}), Load()) << c.what;
  }
}

}  // namespace
}  // namespace record
