#pragma once
// The computed summary of one area that every report format writes: the
// area's texts, its runs and count tables, and per scope (the area totals,
// then each run in run order, added or not) every commodity whose amount is
// non-zero in some iteration of that scope, in commodity-code order, with its
// amounts widened exactly to double, sorted, and summarised.

#include <string>
#include <vector>

#include "record/area_record.h"
#include "report/statistics.h"

namespace report {

enum class ScopeKind { kTotals, kRun };

/// One commodity in one scope.
struct CommoditySeries {
  int code = 0;
  std::vector<double> values;  ///< one per iteration, iteration 1 first
  std::vector<double> sorted;  ///< the same ascending
  Summary summary;
};

struct Scope {
  ScopeKind kind = ScopeKind::kTotals;
  int run = -1;  ///< index into AreaSummary::runs; -1 for the totals
  std::vector<CommoditySeries> commodities;
};

struct AreaSummary {
  std::string name;  ///< the short name the output files are named after
  record::AreaInfo area;
  std::vector<record::Run> runs;  ///< by run_id, their amounts moved into the scopes
  std::vector<record::CountRow> area_counts;
  std::vector<std::string> warnings;  ///< the record's own, in order
  std::vector<std::string> combined;  ///< the areas summed into this one; empty for one area
  /// A region's record: the areas it covers (its members may be regions);
  /// 0 for an area and for the sum a combine reports.
  std::size_t region_areas = 0;
  /// True when the amounts are 4-byte values of the record; false for sums of
  /// several areas, which are doubles.
  bool stored_amounts = true;
  std::vector<Scope> scopes;  ///< the totals first, then one per run

  const Scope& totals() const { return scopes.front(); }
  /// True when some run was added to the totals.
  bool AnyAdded() const;
};

/// Checks `record` and summarises every scope, taking its amounts. false with
/// `error` (the cause, e.g. "COMMODITY 2 OF RUN 1 HAS 10 AMOUNTS FOR 50
/// ITERATIONS") when the record does not hold what the reports need.
bool SummarizeArea(const std::string& name, record::AreaRecord record, AreaSummary* summary,
                   std::string* error);

/// A series of `values` (iteration order): sorted and summarised.
CommoditySeries MakeSeries(int code, std::vector<double> values);

}  // namespace report
