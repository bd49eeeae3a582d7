#pragma once
// The economic screenings of an area (kestone's results in the record)
// summarised beside its in-place amounts, for every report format.
//
// Per scenario, price factor and scope (each run, then the totals of the
// added runs), over the n iterations of the area:
//
//   economic amounts  per commodity of the scope's in-place amounts (0 in
//                     every iteration when the screening lists none), the
//                     same Summary as the in-place amounts (statistics.h)
//   share             economic mean / in-place mean, per commodity; absent
//                     when the in-place mean is 0 (or the ratio overflows)
//   fraction economic (sum of the economic deposits) / (sum of the deposits)
//                     over all iterations; absent when there is no deposit.
//                     It differs from the share: big deposits hold most metal
//                     and are the ones most often economic.
//   P(>= 1 economic)  (iterations with an economic deposit) / n, with its
//                     Wilson interval (statistics.h)
//   NPV sum           the Summary of the per-iteration sums of the economic
//                     deposits' NPVs, in the scenario's currency of its
//                     money year (a record with one beyond 1e30 is refused)
//   extrapolated, no ore  totals over the iterations
//
// A totals scope screened under other totals than the area's latest (the
// scenario's totals digest differs from the record's) is stale: it is not
// summarised, and the scenario says so.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record/area_record.h"
#include "report/area_summary.h"
#include "report/statistics.h"

namespace report {

/// One commodity of one economic scope.
struct EconomicCommodity {
  int code = 0;
  CommoditySeries economic;
  CommoditySeries in_place;
  std::optional<double> share;  ///< economic mean / in-place mean
};

struct EconomicScopeSummary {
  int run_id = 0;      ///< 0 for the totals of the added runs
  int run_index = -1;  ///< into AreaSummary::runs; -1 for the totals
  double price_factor = 1.0;
  std::vector<EconomicCommodity> commodities;  ///< in code order
  std::int64_t deposits = 0, economic_deposits = 0, extrapolated = 0, no_ore = 0;
  /// The deposits and economic deposits of each iteration, for a sum of areas.
  std::vector<std::int64_t> iteration_deposits, iteration_economic;
  std::optional<double> fraction_economic;
  int iterations_with_economic = 0;
  double p_economic = 0.0;
  Proportion p_economic_interval;
  CommoditySeries npv;  ///< code 0: the NPV sums per iteration
};

struct ScenarioSummary {
  /// The scenario's name, digest, money, indices, prices, ...: its scopes
  /// left out.
  record::EconomicScenario basis;
  /// Per price factor in the scenario's order: the totals unless stale, then
  /// the runs by run_id.
  std::vector<EconomicScopeSummary> scopes;
  bool totals_stale = false;
  /// The area's runs without a scope in the screening: made after it.
  std::vector<int> unscreened_runs;
  /// For a sum of areas: each holding area's name with its scenario digest,
  /// the areas without the scenario, and the warnings of the sum.
  std::vector<std::pair<std::string, std::string>> digests;
  std::vector<std::string> lacking;
  std::vector<std::string> warnings;
};

/// Checks the screenings of `area` (its economics and totals digest) against
/// its in-place scopes and summarises them, in the record's order. false
/// with the one-line `error` (e.g. "SCENARIO BASE, RUN 1, PRICE FACTOR 1 HAS
/// 3 NPV SUMS FOR 2 ITERATIONS") when they do not hold together.
bool SummarizeEconomics(const AreaSummary& area, const std::vector<record::EconomicScenario>& econ,
                        const std::string& totals_sha256, std::vector<ScenarioSummary>* out,
                        std::string* error);

/// SummarizeArea and SummarizeEconomics of one record: its screenings are
/// taken out before the rest goes to the area's summary.
bool SummarizeAreaAndEconomics(const std::string& name, record::AreaRecord record,
                               AreaSummary* area, std::vector<ScenarioSummary>* econ,
                               std::string* error);

/// Builds one scope's summary from its economic amounts (code order, each
/// n long) and per-iteration counts; the in-place series are looked up in
/// `in_place` by code (absent: 0 throughout). Used for a sum of areas too.
EconomicScopeSummary MakeEconomicScope(int run_id, int run_index, double price_factor,
                                       const std::vector<CommoditySeries>& in_place,
                                       std::vector<std::pair<int, std::vector<double>>> amounts,
                                       const std::vector<std::int64_t>& deposits,
                                       const std::vector<std::int64_t>& economic_deposits,
                                       std::int64_t extrapolated, std::int64_t no_ore,
                                       std::vector<double> npv_sum);

/// The scopes of `run_id` (0: the totals) in price-factor order.
std::vector<const EconomicScopeSummary*> ScopesOf(const ScenarioSummary& s, int run_id);

/// The run ids of the scenario's scopes in report order: the totals (0)
/// first, then the runs ascending.
std::vector<int> ScopeRunIds(const ScenarioSummary& s);

/// A scenario's name for a line on a terminal: its control characters
/// escaped, so that a record's text cannot steer the terminal.
std::string ShownName(const std::string& name);

/// The sentence every report gives with the NPVs.
inline constexpr const char* kNpvMeaning =
    "NPV of constant yearly flows at each year's end, capital spent at the start, before tax "
    "unless the scenario gives a tax rate: economic if found today, at these prices and costs.";

}  // namespace report
