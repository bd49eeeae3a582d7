/*
 * Turns a stored record into the summary the reports draw on, refusing records whose iterations,
 * runs, counts or amounts do not fit together. The record comes by value and is taken apart: its
 * texts and runs are moved out, and the amounts are widened scope by scope, the totals first. The
 * result is built in a local object and handed over only after the last check, so a failure leaves
 * the caller's summary untouched and sets only the error text.
 */
#include "report/area_summary.h"

#include <algorithm>
#include <utility>

#include "common/limits.h"
#include "common/tables.h"

namespace report {
namespace {

// Count tables run from 0 to 499 deposits, the last entry counting 499 or more.
constexpr int kHighestCount = common::kMaxCount;

// The series of one scope: commodities in code order, those that are zero in
// every iteration left out.
bool ScopeSeries(std::vector<record::CommodityAmounts>& amounts, int iterations,
                 const std::string& where, Scope& scope, std::string* err) {
  // Sorting also brings equal codes together, so the loop finds a duplicate by looking at the
  // previous entry alone.
  std::sort(amounts.begin(), amounts.end(),
            [](const auto& a, const auto& b) { return a.code < b.code; });
  for (std::size_t i = 0; i < amounts.size(); ++i) {
    record::CommodityAmounts& c = amounts[i];
    if (c.code < 1 || c.code > common::kCommodities || (i > 0 && amounts[i - 1].code == c.code)) {
      *err = "COMMODITY " + std::to_string(c.code) + " OF " + where + " IS NOT VALID";
      return false;
    }
    if (c.amounts.size() != static_cast<std::size_t>(iterations)) {
      *err = "COMMODITY " + std::to_string(c.code) + " OF " + where + " HAS " +
             std::to_string(c.amounts.size()) + " AMOUNTS FOR " + std::to_string(iterations) +
             " ITERATIONS";
      return false;
    }
    // Tested after the checks above, so a column of zeros with a bad code or length is still an
    // error rather than silently dropped.
    if (std::all_of(c.amounts.begin(), c.amounts.end(), [](float x) { return x == 0.0f; })) {
      continue;
    }
    std::vector<double> values(c.amounts.begin(), c.amounts.end());
    // Swapping with an empty vector releases the floats at once, which clear() need not do, so
    // both widths are held for one commodity at a time. The code stays in place for the next
    // duplicate test.
    std::vector<float>().swap(c.amounts);
    scope.commodities.push_back(MakeSeries(c.code, std::move(values)));
  }
  return true;
}

bool CountsValid(const std::vector<record::CountRow>& rows, const std::string& where,
                 std::string* err) {
  for (const record::CountRow& r : rows) {
    if (r.deposits < 0 || r.deposits > kHighestCount) {
      *err = "DEPOSIT COUNT " + std::to_string(r.deposits) + " OF " + where + " IS OUTSIDE 0 TO " +
             std::to_string(kHighestCount);
      return false;
    }
  }
  return true;
}

}  // namespace

bool AreaSummary::AnyAdded() const {
  return std::any_of(runs.begin(), runs.end(),
                     [](const record::Run& r) { return r.added_at.has_value(); });
}

CommoditySeries MakeSeries(int code, std::vector<double> values) {
  CommoditySeries s;
  s.code = code;
  s.values = std::move(values);
  // The sort works on a copy because values must stay in iteration order.
  s.sorted = s.values;
  std::sort(s.sorted.begin(), s.sorted.end());
  s.summary = Summarize(s.values, s.sorted);
  return s;
}

bool SummarizeArea(const std::string& name, record::AreaRecord record, AreaSummary* summary,
                   std::string* error) {
  const int n = record.area.iterations;
  // From here on n is at least 1, which the cast to size_t in ScopeSeries and the charts'
  // divisions by the iterations rely on.
  if (n < 1) {
    *error = "THE AREA HAS " + std::to_string(n) + " ITERATIONS";
    return false;
  }
  AreaSummary s;
  s.name = name;
  s.area = std::move(record.area);
  s.area_counts = std::move(record.area_counts);
  s.warnings = std::move(record.warnings);
  s.runs = std::move(record.runs);
  if (record.area.kind == record::RecordKind::kRegion) {
    for (const record::RegionPart& m : record.members) s.combined.push_back(m.short_name);
    s.region_areas = record.leaves.size();
  }
  std::sort(s.runs.begin(), s.runs.end(),
            [](const auto& a, const auto& b) { return a.run_id < b.run_id; });

  for (std::size_t r = 1; r < s.runs.size(); ++r) {
    if (s.runs[r].run_id == s.runs[r - 1].run_id) {
      *error = "RUN " + std::to_string(s.runs[r].run_id) + " IS LISTED TWICE";
      return false;
    }
  }

  if (!CountsValid(s.area_counts, "THE TOTALS", error)) return false;
  for (const record::Run& r : s.runs) {
    if (!CountsValid(r.counts, "RUN " + std::to_string(r.run_id), error)) return false;
  }

  // A default Scope is already the totals: kind kTotals and run -1.
  s.scopes.emplace_back();
  if (!ScopeSeries(record.totals, n, "THE TOTALS", s.scopes.back(), error)) return false;
  for (std::size_t r = 0; r < s.runs.size(); ++r) {
    Scope scope;
    scope.kind = ScopeKind::kRun;
    // The index refers to the sorted runs, so the runs must not be reordered after this.
    scope.run = static_cast<int>(r);
    const std::string where = "RUN " + std::to_string(s.runs[r].run_id);
    if (!ScopeSeries(s.runs[r].amounts, n, where, scope, error)) return false;
    s.runs[r].amounts.clear();
    s.scopes.push_back(std::move(scope));
  }
  *summary = std::move(s);
  return true;
}

}  // namespace report
