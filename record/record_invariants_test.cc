#include "record/record_invariants.h"

#include <gtest/gtest.h>

#include <string>

#include "record/test_economics.h"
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

namespace record {
namespace {

// A region of the area TRACT4 and of the region SUB, which covers T1 and T2.
AreaRecord SampleRegion() {
  AreaRecord r;
  r.area = {"REGION", "", "", "", 3, "2027-01-02T06:00:00+00:00", "1.0.0", "", RecordKind::kRegion};
  const std::string digest(64, 'a');
  r.members = {{"TRACT4", "1994-03-03T09:15:02+01:00", "AZ-4", RecordKind::kArea, digest, 0},
               {"SUB", "2026-12-01T08:00:00+01:00", "", RecordKind::kRegion, digest, 0}};
  r.leaves = {{"TRACT4", "1994-03-03T09:15:02+01:00", "AZ-4", RecordKind::kArea, "", 1},
              {"T1", "2026-11-30T08:00:00+01:00", "X1", RecordKind::kArea, "", 2},
              {"T2", "2026-11-30T09:00:00+01:00", "", RecordKind::kArea, "", 2}};
  r.totals = {{1, {0.1f, 0.0f, 2.5f}}, {19, {0.0f, 1e6f, 0.0f}}};
  return r;
}

// A region is input from others like an area: every field of its own rules
// is checked, and an area's rules that need runs do not apply to it.
TEST(RecordInvariantsTest, ARegionKeepsItsOwnRules) {
  const struct {
    void (*edit)(AreaRecord&);
    const char* rule;  // empty: sound
  } cases[] = {
      {[](AreaRecord&) {}, ""},
      {[](AreaRecord& r) { r.warnings = {"A AND B STARTED FROM THE SAME GENERATOR STATE"}; }, ""},
      {[](AreaRecord& r) { r.runs = SampleRecord().runs; }, "run: a region has no runs"},
      {[](AreaRecord& r) {
         r.area_counts = {{0, 1.0f, 3}};
       },
       "area_count: a region has no count rows"},
      {[](AreaRecord& r) { r.inputs = SampleRecord().inputs; },
       "input_file: a region has no inputs"},
      {[](AreaRecord& r) { r.economics = {SampleEconomics()}; },
       "economic_scenario: a region has no screenings"},
      {[](AreaRecord& r) { r.area.short_name = "R\n"; },
       "area.short_name holds a CR, LF or NUL byte"},
      {[](AreaRecord& r) { r.members.resize(1); }, "region_member: a region has 2 or more members"},
      {[](AreaRecord& r) { r.members[0].created_at.clear(); },
       "region_member 1 lacks a short name or a start time"},
      {[](AreaRecord& r) { r.members[1].short_name = "S\r"; },
       "region_member.short_name of region_member 2 holds a CR, LF or NUL byte"},
      {[](AreaRecord& r) { r.members[1].short_name = "A\x1b[2J"; },
       "region_member.short_name of region_member 2 is not a short name"},
      {[](AreaRecord& r) { r.leaves[1].short_name = "../x"; },
       "region_leaf.short_name of region_leaf 2 is not a short name"},
      {[](AreaRecord& r) { r.members[0].created_at = "1994\x1b]0;x\x07"; },
       "region_member.created_at of region_member 1 holds a control character"},
      {[](AreaRecord& r) { r.members[1].tract_id = "a\x1b[2J"; },
       "region_member.tract_id of region_member 2: a tract id cannot hold a control character"},
      {[](AreaRecord& r) { r.members[0].totals_sha256.clear(); },
       "region_member.totals_sha256 of region_member 1 is not a SHA-256 digest"},
      {[](AreaRecord& r) { r.members[1].totals_sha256 = std::string(64, 'A'); },
       "region_member.totals_sha256 of region_member 2 is not a SHA-256 digest"},
      {[](AreaRecord& r) {
         r.members[1].short_name = "TRACT4";
         r.members[1].created_at = "1994-03-03T09:15:02+01:00";
       },
       "region_member: TRACT4 started 1994-03-03T09:15:02+01:00 is a member twice"},
      {[](AreaRecord& r) { r.leaves[2].member = 3; },
       "region_leaf.member 3 of region_leaf 3 is out of member order"},
      {[](AreaRecord& r) { std::swap(r.leaves[0], r.leaves[2]); },
       "region_leaf.member 1 of region_leaf 3 is out of member order"},
      {[](AreaRecord& r) { r.leaves[0].tract_id = "AZ-5"; },
       "region_leaf 1 is not the area member 1 itself"},
      {[](AreaRecord& r) { r.leaves[1].created_at.clear(); },
       "region_leaf 2 lacks a short name or a start time"},
      {[](AreaRecord& r) {
         r.leaves[2].short_name = "T1";
         r.leaves[2].created_at = "2026-11-30T08:00:00+01:00";
       },
       "region_leaf: the area T1 started 2026-11-30T08:00:00+01:00 is covered twice"},
      {[](AreaRecord& r) { r.leaves.pop_back(); }, "region_leaf: member 2 covers 1 areas"},
      {[](AreaRecord& r) { r.leaves.erase(r.leaves.begin()); },
       "region_leaf: member 1 covers 0 areas"},
      {[](AreaRecord& r) { r.totals[1].amounts.pop_back(); },
       "totals_amount of commodity 19 does not hold one amount per iteration"},
      {[](AreaRecord& r) { r.totals[0].amounts[1] = -1.0f; },
       "totals_amount.amount of commodity 1 is not an amount of a results record"},
      {[](AreaRecord& r) { r.totals[0].code = 19; },
       "totals_amount.commodity 19 is out of order or range"},
  };
  for (const auto& c : cases) {
    AreaRecord r = SampleRegion();
    c.edit(r);
    std::string rule;
    EXPECT_EQ(*c.rule == '\0', CheckInvariants(r, &rule)) << c.rule;
    EXPECT_EQ(c.rule, rule);
  }
  // An area has no members or leaves.
  AreaRecord area = SampleRecord();
  area.members = SampleRegion().members;
  std::string rule;
  EXPECT_FALSE(CheckInvariants(area, &rule));
  EXPECT_EQ("region_member: an area has no members", rule);
}

// Read without the runs' amounts, a record's totals are not compared with
// them; everything else still is.
TEST(RecordInvariantsTest, WithoutTheRunsAmountsTheTotalsAreCheckedAlone) {
  AreaRecord r = SampleRecord();
  for (record::Run& run : r.runs) run.amounts.clear();
  std::string rule;
  EXPECT_FALSE(CheckInvariants(r, &rule));
  EXPECT_EQ("totals_amount of commodity 1 at iteration 1 is not the sum of the added runs", rule);
  EXPECT_TRUE(CheckInvariants(r, &rule, RuleScope::kWithoutRunAmounts)) << rule;
  r.totals[0].amounts.pop_back();
  EXPECT_FALSE(CheckInvariants(r, &rule, RuleScope::kWithoutRunAmounts));
  EXPECT_EQ("totals_amount of commodity 1 does not hold one amount per iteration", rule);
  r = SampleRecord();
  r.state.pending_run = 1;
  EXPECT_FALSE(CheckInvariants(r, &rule, RuleScope::kWithoutRunAmounts));
  EXPECT_EQ("resume_state.pending_run 1 is added already", rule);

  // A screening's run scopes are not compared with the amounts left out;
  // its totals scope still is with the totals.
  r = SampleScreenedRecord(SampleRecord());
  for (record::Run& run : r.runs) run.amounts.clear();
  EXPECT_TRUE(CheckInvariants(r, &rule, RuleScope::kWithoutRunAmounts)) << rule;
  r.economics[0].scopes[2].amounts[1].amounts[2] = 4e6f;  // above the totals' 3.25e6
  EXPECT_FALSE(CheckInvariants(r, &rule, RuleScope::kWithoutRunAmounts));
  EXPECT_EQ(
      "economic_amount of commodity 19 of the totals of scenario 1 at iteration 3 is above "
      "the in-place amount",
      rule);
}

}  // namespace
}  // namespace record
