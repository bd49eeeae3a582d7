/*
 * Checks SummarizeArea from both sides: what a good record turns into, and the message a damaged
 * one is refused with. Both tests build their records with the fixture helpers, and the second
 * damages a fresh record in one way per case, so each message has a single cause.
 */
#include "report/area_summary.h"

#include <gtest/gtest.h>

#include "report/record_fixture.h"

namespace report {
namespace {

using fixture::AddRun;
using fixture::Amounts;
using fixture::Area;

TEST(AreaSummaryTest, ScopesInOrderWithTheirNonZeroCommodities) {
  record::AreaRecord r = Area("T1", 3);
  // Commodity 19 is given before 2, so the code order expected below can only come from sorting.
  AddRun(r, 8, true, {Amounts(19, {1, 2, 3}), Amounts(2, {0.1f, 0, 0})});
  AddRun(r, 9, false, {Amounts(7, {0, 0, 0}), Amounts(19, {5, 5, 5})});
  std::swap(r.runs[0], r.runs[1]);  // the record's order is not relied on
  r.totals = {Amounts(19, {1, 2, 3}), Amounts(2, {0.1f, 0, 0})};

  AreaSummary s;
  std::string error;
  ASSERT_TRUE(SummarizeArea("t1", r, &s, &error)) << error;
  EXPECT_EQ("t1", s.name);
  EXPECT_EQ("T1", s.area.short_name);
  ASSERT_EQ(3u, s.scopes.size());
  EXPECT_EQ(ScopeKind::kTotals, s.scopes[0].kind);
  // A scope holds an index, not a run number, so the number is looked up through `runs`. Runs 1
  // and 2 come out in order although they were swapped above.
  EXPECT_EQ(1, s.runs[s.scopes[1].run].run_id);
  EXPECT_EQ(2, s.runs[s.scopes[2].run].run_id);
  EXPECT_TRUE(s.AnyAdded());
  EXPECT_TRUE(s.stored_amounts);

  // Code order; the float 0.1 widened exactly; commodity 7, zero throughout, left out.
  ASSERT_EQ(2u, s.scopes[0].commodities.size());
  EXPECT_EQ(2, s.scopes[0].commodities[0].code);
  // The exact value of the float nearest to 0.1. Widening to double does not round, so an exact
  // comparison holds.
  EXPECT_EQ(0.100000001490116119384765625, s.scopes[0].commodities[0].values[0]);
  EXPECT_EQ(19, s.scopes[0].commodities[1].code);
  ASSERT_EQ(1u, s.scopes[2].commodities.size());
  EXPECT_EQ(19, s.scopes[2].commodities[0].code);
  EXPECT_EQ(5.0, s.scopes[2].commodities[0].summary.mean);
  EXPECT_TRUE(s.runs[0].amounts.empty());
}

TEST(AreaSummaryTest, RecordsThatCannotBeReportedAreRefused) {
  struct Case {
    void (*damage)(record::AreaRecord&);
    const char* error;
  };
  // Starts from 2 iterations and commodity 19 in both the totals and run 1. The deposit counts 500
  // and -1 lie just outside the two ends of the allowed range.
  const Case cases[] = {
      {[](record::AreaRecord& r) { r.area.iterations = 0; }, "THE AREA HAS 0 ITERATIONS"},
      {[](record::AreaRecord& r) { r.totals[0].amounts.pop_back(); },
       "COMMODITY 19 OF THE TOTALS HAS 1 AMOUNTS FOR 2 ITERATIONS"},
      {[](record::AreaRecord& r) { r.runs[0].amounts[0].code = 47; },
       "COMMODITY 47 OF RUN 1 IS NOT VALID"},
      {[](record::AreaRecord& r) { r.runs[0].amounts.push_back(r.runs[0].amounts[0]); },
       "COMMODITY 19 OF RUN 1 IS NOT VALID"},
      {[](record::AreaRecord& r) { r.runs.push_back(r.runs[0]); }, "RUN 1 IS LISTED TWICE"},
      {[](record::AreaRecord& r) { r.runs[0].counts[1].deposits = 500; },
       "DEPOSIT COUNT 500 OF RUN 1 IS OUTSIDE 0 TO 499"},
      {[](record::AreaRecord& r) {
         r.area_counts = {{-1, 1.0f, 2}};
       },
       "DEPOSIT COUNT -1 OF THE TOTALS IS OUTSIDE 0 TO 499"},
  };
  for (const Case& c : cases) {
    record::AreaRecord r = Area("T1", 2);
    AddRun(r, 8, true, {Amounts(19, {1, 2})});
    r.totals = {Amounts(19, {1, 2})};
    c.damage(r);
    AreaSummary s;
    std::string error;
    EXPECT_FALSE(SummarizeArea("T1", r, &s, &error)) << c.error;
    EXPECT_EQ(c.error, error);
  }
}

}  // namespace
}  // namespace report
