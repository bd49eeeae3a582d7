/*
 * Checks the combining of areas along two paths. One turns one-run records into summaries with
 * SummarizeArea and sums them through CombineAreas; the other gives records straight to
 * Combination, so that regions covering several areas can be members too. On both paths Add takes
 * the members one by one and Finish compares them with each other, which is where the refusals
 * tested here arise. Region is called after Finish, whose warnings it copies into the record.
 * Amounts near 2^24 tell the double sums from the 4-byte ones.
 */
#include "report/combine.h"

#include <gtest/gtest.h>

#include "report/record_fixture.h"

namespace report {
namespace {

using fixture::AddRun;
using fixture::Amounts;
using fixture::Area;

AreaSummary Summary(const std::string& name, int iterations, bool added,
                    std::vector<record::CommodityAmounts> totals, std::int32_t seed) {
  record::AreaRecord r = Area(name, iterations);
  // The run gets a copy of the totals, so this must come before the move below; the record itself
  // gets totals only when the run is added.
  AddRun(r, 8, added, totals).seed_state = seed;
  if (added) r.totals = std::move(totals);
  AreaSummary s;
  std::string error;
  EXPECT_TRUE(SummarizeArea(name, r, &s, &error)) << error;
  return s;
}

// The members share only commodity 19, so 2 and 4 show that a member without a commodity adds 0 to
// it. The result is ordered by code (2, 4, 19), whatever order the members bring them in.
TEST(CombineTest, SumsTheTotalsIterationByIterationInDouble) {
  // 16777216 + 1 is not a float: the sum must be kept in double.
  const std::vector<AreaSummary> areas = {
      Summary("A", 3, true, {Amounts(19, {16777216.0f, 0, 2}), Amounts(2, {0.1f, 0, 0})}, 11),
      Summary("B", 3, true, {Amounts(19, {1, 0, 0.1f})}, 12),
      Summary("C", 3, true, {Amounts(4, {0, 0, 3})}, 13)};
  AreaSummary c;
  std::string error;
  std::vector<std::string> warnings;
  ASSERT_TRUE(CombineAreas("ALL", areas, &c, &error, &warnings)) << error;
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ("ALL", c.name);
  EXPECT_EQ("ALL", c.area.short_name);
  EXPECT_EQ("", c.area.requester);
  EXPECT_EQ(3, c.area.iterations);
  EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), c.combined);
  EXPECT_FALSE(c.stored_amounts);
  EXPECT_TRUE(c.runs.empty());
  ASSERT_EQ(1u, c.scopes.size());
  const auto& t = c.totals().commodities;
  ASSERT_EQ(3u, t.size());
  EXPECT_EQ(2, t[0].code);
  EXPECT_EQ(4, t[1].code);
  EXPECT_EQ((std::vector<double>{0, 0, 3}), t[1].values);
  EXPECT_EQ(19, t[2].code);
  // The members hold 4-byte amounts, so the expected sum needs 0.1f widened; the double 0.1 is a
  // different number and the exact comparison would fail.
  const double tenth = static_cast<double>(0.1f);
  EXPECT_EQ((std::vector<double>{16777217.0, 0.0, 2.0 + tenth}), t[2].values);
  EXPECT_EQ((16777217.0 + 2.0 + tenth) / 3.0, t[2].summary.mean);
}

TEST(CombineTest, RefusalsAndTheSameStartWarning) {
  AreaSummary c;
  std::string error;
  std::vector<std::string> warnings;
  const AreaSummary rep = Summary("REP", 400, true, {Amounts(19, std::vector<float>(400, 1))}, 5);
  const AreaSummary shrt = Summary("SHORT", 50, true, {Amounts(19, std::vector<float>(50, 1))}, 6);
  EXPECT_FALSE(CombineAreas("ALL", {rep, shrt}, &c, &error, &warnings));
  EXPECT_EQ("REP AND SHORT HAVE DIFFERENT ITERATION COUNTS (400, 50)", error);

  // Has 50 iterations like SHORT, because Finish compares the counts first and would otherwise
  // never reach the check for an added run.
  const AreaSummary none = Summary("NONE", 50, false, {Amounts(19, std::vector<float>(50, 1))}, 7);
  EXPECT_FALSE(CombineAreas("ALL", {shrt, none}, &c, &error, &warnings));
  EXPECT_EQ("NONE HAS NO MODEL RUN ADDED TO ITS TOTALS", error);

  // The same area twice: one record under two names, or a copy of it; an
  // area of the same short name started at another time is another area.
  const AreaSummary hills = Summary("HILLS", 50, true, {Amounts(19, std::vector<float>(50, 1))}, 8);
  const AreaSummary lower = Summary("hills", 50, true, {Amounts(19, std::vector<float>(50, 1))}, 9);
  // Only the short name inside the area changes; the name it is given by stays "hills". The
  // message therefore shows both given names, while the identity in brackets is the shared one.
  AreaSummary renamed = lower;
  renamed.area.short_name = "HILLS";
  EXPECT_FALSE(CombineAreas("ALL", {hills, shrt, renamed}, &c, &error, &warnings));
  EXPECT_EQ("HILLS AND hills ARE THE SAME AREA (HILLS, STARTED 2026-03-14T09:15:02+01:00)", error);
  EXPECT_FALSE(CombineAreas("ALL", {hills, hills}, &c, &error, &warnings));
  renamed.area.created_at = "2026-03-15T10:00:00+01:00";
  EXPECT_TRUE(CombineAreas("ALL", {hills, renamed}, &c, &error, &warnings)) << error;

  // Finish appends to the caller's list without clearing it, so the exact comparison below needs
  // it empty.
  warnings.clear();
  // Seed 6 is also SHORT's, which makes this pair the one that warns; the areas above have seeds
  // that differ within each combination.
  const AreaSummary twin = Summary("TWIN", 50, true, {Amounts(19, std::vector<float>(50, 2))}, 6);
  EXPECT_TRUE(CombineAreas("ALL", {shrt, twin}, &c, &error, &warnings));
  EXPECT_EQ(std::vector<std::string>{"WARNING: SHORT AND TWIN STARTED FROM THE SAME GENERATOR "
                                     "STATE (6) - THEIR RESULTS ARE NOT INDEPENDENT"},
            warnings);
}

// A member read from its record: an area, or a region that covers areas.
record::AreaRecord Member(const std::string& name, const std::string& started,
                          std::vector<record::CommodityAmounts> totals,
                          std::vector<record::RegionPart> leaves = {}) {
  record::AreaRecord r = Area(name, 2);
  r.area.created_at = started;
  if (leaves.empty()) {
    // The seed is the length of the start time: "c" gives 1 and "dd" gives 2, so areas combined
    // without an expected warning need start times of different lengths.
    AddRun(r, 8, true, totals).seed_state = static_cast<std::int32_t>(started.size());
  } else {
    r.area.kind = record::RecordKind::kRegion;
    r.leaves = std::move(leaves);
  }
  r.totals = std::move(totals);
  r.state.totals_sha256 = std::string(64, 'f');
  return r;
}

record::RegionPart Leaf(const std::string& name, const std::string& started, int member) {
  return {name, started, "", record::RecordKind::kArea, "", member};
}

// The region's totals are 4-byte sums member after member (2^24 + 1 + 1 is
// 2^24: each + 1 is a tie that goes to the even 2^24), the report's doubles
// (2^24 + 2); the region covers the region's areas, then the area.
TEST(CombineTest, TheRegionHoldsFourByteSumsInMemberOrderAndItsAreas) {
  Combination c("BIG");
  std::string error;
  ASSERT_TRUE(c.Add(
      "R", Member("R", "r", {Amounts(19, {16777216, 1})}, {Leaf("A", "a", 1), Leaf("B", "b", 2)}),
      &error))
      << error;
  // Commodity 2 stands before 19 because Add refuses codes that are not strictly ascending.
  ASSERT_TRUE(c.Add("C", Member("C", "c", {Amounts(2, {0, 3}), Amounts(19, {1, 0})}), &error))
      << error;
  ASSERT_TRUE(c.Add("D", Member("D", "dd", {Amounts(19, {1, 0})}), &error)) << error;
  AreaSummary s;
  std::vector<std::string> warnings;
  ASSERT_TRUE(c.Finish(&s, &error, &warnings)) << error;
  EXPECT_TRUE(warnings.empty());
  // R counts as its two leaves, C and D as one each: 2 + 1 + 1.
  EXPECT_EQ(4u, c.leaf_count());
  // Index 1 is commodity 19, since C brought in commodity 2, which sorts first.
  EXPECT_EQ((std::vector<double>{16777218.0, 1.0}), s.totals().commodities[1].values);
  // Region moves the 4-byte sums out of the combination, so a second call would return a record
  // without totals.
  const record::AreaRecord r = c.Region("2027-01-02T06:00:00+00:00", "9.9");
  EXPECT_EQ(record::RecordKind::kRegion, r.area.kind);
  EXPECT_EQ("BIG", r.area.short_name);
  EXPECT_EQ(2, r.area.iterations);
  EXPECT_EQ((std::vector<record::CommodityAmounts>{Amounts(2, {0, 3}), Amounts(19, {16777216, 1})}),
            r.totals);
  ASSERT_EQ(3u, r.members.size());
  EXPECT_EQ(
      (record::RegionPart{"R", "r", "", record::RecordKind::kRegion, std::string(64, 'f'), 0}),
      r.members[0]);
  EXPECT_EQ(record::RecordKind::kArea, r.members[1].kind);
  // The last number is the member's position in this combination, counted from 1. B came in as 2
  // within R and leaves as 1, because R is the first member here.
  EXPECT_EQ((std::vector<record::RegionPart>{Leaf("A", "a", 1), Leaf("B", "b", 1),
                                             Leaf("C", "c", 2), Leaf("D", "dd", 3)}),
            r.leaves);
}

// An area is counted once: not named twice, not also in a region named with
// it, not in two regions. A region needs no run of its own.
TEST(CombineTest, AnAreaCoveredTwiceIsRefused) {
  // R1 and R2 share only leaf B, so the case that combines them can name no other area.
  const auto r1 = Member("R1", "r1", {Amounts(19, {1, 1})}, {Leaf("A", "a", 1), Leaf("B", "b", 2)});
  const auto r2 = Member("R2", "r2", {Amounts(19, {1, 1})}, {Leaf("C", "c", 1), Leaf("B", "b", 2)});
  const auto a = Member("A", "a", {Amounts(19, {1, 1})});
  const auto c = Member("C", "c", {Amounts(19, {1, 1})});
  // The message names the member that covered the area first, hence the swapped pair of A and R1.
  // In the last case the leaves repeat too, but the check for a member named twice runs first and
  // decides the message.
  const struct {
    std::vector<std::pair<std::string, record::AreaRecord>> members;
    const char* error;  // empty: combined
  } cases[] = {
      {{{"R1", r1}, {"C", c}}, ""},
      {{{"R1", r1}, {"A", a}}, "A IS COUNTED TWICE: IN R1 AND IN A (A, STARTED a)"},
      {{{"A", a}, {"R1", r1}}, "A IS COUNTED TWICE: IN A AND IN R1 (A, STARTED a)"},
      {{{"R1", r1}, {"R2", r2}}, "B IS COUNTED TWICE: IN R1 AND IN R2 (B, STARTED b)"},
      {{{"R1", r1}, {"C", c}, {"r1", r1}}, "R1 AND r1 ARE THE SAME REGION (R1, STARTED r1)"},
  };
  for (const auto& k : cases) {
    Combination combination("X");
    std::string error;
    // Add must accept every member, even the repeated ones, since overlaps are looked for only in
    // Finish.
    for (const auto& [name, record] : k.members) ASSERT_TRUE(combination.Add(name, record, &error));
    AreaSummary s;
    std::vector<std::string> warnings;
    EXPECT_EQ(*k.error == '\0', combination.Finish(&s, &error, &warnings)) << k.error;
    if (*k.error != '\0') {
      EXPECT_EQ(k.error, error);
    }
  }
}

}  // namespace
}  // namespace report
