#include "record/record_invariants.h"

#include <gtest/gtest.h>

#include <string>

#include "record/test_record.h"

namespace record {
namespace {

// The sample with its run 2 added and a third run, also added, whose only
// commodity is 1. Runs 2 and 3 add 2^-23 to commodity 1 at iteration 3,
// where run 1 holds 2.5 (a 4-byte real of spacing 2^-22 there).
AreaRecord ThreeAddedRuns() {
  AreaRecord r = SampleRecord();
  r.runs[1].added_at = "1994-03-03T09:19:00+01:00";
  r.runs[1].amounts = {{1, {0.0f, 0.0f, 0x1p-23f}}, {5, {0.0f, 7.75f, 0.0f}}};
  Run third = r.runs[1];
  third.run_id = 3;
  third.added_at = "1994-03-03T09:21:00+01:00";
  third.amounts = {{1, {0.0f, 0.0f, 0x1p-23f}}};
  r.runs.push_back(third);
  r.state.pending_run.reset();
  r.totals = {{1, {0.1f, 0.0f, 2.5f}}, {5, {0.0f, 7.75f, 0.0f}}, r.runs[0].amounts[1]};
  return r;
}

// The totals are added as option 4 adds them: in 4-byte arithmetic, run by
// run in the order of addition. By hand: 2.5 + 2^-23 is a tie that goes to
// the even 2.5, twice; the exact sum 2.5 + 2^-22 (2.50000024, what a sum in
// 8 bytes or in another order gives) is not what option 4 makes.
TEST(RecordInvariantsTest, TotalsAreTheFourByteSumInTheOrderOfAddition) {
  struct Case {
    float total;
    bool sound;
  };
  const Case cases[] = {{2.5f, true}, {2.50000024f, false}, {0.0f, false}};
  for (const Case& c : cases) {
    AreaRecord r = ThreeAddedRuns();
    r.totals[0].amounts[2] = c.total;
    std::string rule;
    EXPECT_EQ(c.sound, CheckInvariants(r, &rule)) << c.total << ": " << rule;
    if (!c.sound) {
      EXPECT_EQ("totals_amount of commodity 1 at iteration 3 is not the sum of the added runs",
                rule);
    }
  }
}

// Checked on the record as loaded, whatever the file it came from held: a
// column that lacks iterations or repeats a commodity is refused, not read
// past its end.
TEST(RecordInvariantsTest, ColumnsHoldOneAmountPerIterationOnce) {
  struct Case {
    void (*edit)(AreaRecord&);
    const char* rule;
  };
  const Case cases[] = {
      {[](AreaRecord& r) { r.runs[0].amounts[0].amounts.pop_back(); },
       "run_amount of commodity 1 of run 1 does not hold one amount per iteration"},
      {[](AreaRecord& r) { r.totals[1].code = 1; },
       "totals_amount.commodity 1 is out of order or range"},
      {[](AreaRecord& r) { r.runs[1].amounts[0].code = 47; },
       "run_amount.commodity 47 is out of order or range of run 2"},
  };
  for (const Case& c : cases) {
    AreaRecord r = SampleRecord();
    std::string rule;
    ASSERT_TRUE(CheckInvariants(r, &rule)) << rule;
    c.edit(r);
    EXPECT_FALSE(CheckInvariants(r, &rule));
    EXPECT_EQ(c.rule, rule);
  }
}

}  // namespace
}  // namespace record

namespace record {
namespace {

TEST(RecordInvariantsTest, ATractIdIsPrintableUtf8OfAtMost64Bytes) {
  const struct {
    std::string id;
    const char* rule;  // empty: sound
  } cases[] = {
      {"", ""},
      {"AZ-17", ""},
      {"Gebiet S\xc3\xbc", ""},
      {std::string(64, 'x'), ""},
      {std::string(65, 'x'), "area.tract_id: a tract id can hold at most 64 bytes, 65 given"},
      {"a\x1b]0;x\x07", "area.tract_id: a tract id cannot hold a control character"},
      {"a\xc2\x85", "area.tract_id: a tract id cannot hold a control character"},
      {"\xff", "area.tract_id: a tract id must be UTF-8"},
  };
  for (const auto& c : cases) {
    AreaRecord r = SampleRecord();
    r.area.tract_id = c.id;
    std::string rule;
    EXPECT_EQ(*c.rule == '\0', CheckInvariants(r, &rule)) << c.id;
    EXPECT_EQ(c.rule, rule) << c.id;
  }
}

}  // namespace
}  // namespace record
