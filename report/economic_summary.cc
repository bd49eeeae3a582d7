/*
 * Checks recorded screenings against an area's in-place scopes and turns them into the summaries
 * that the reports read. The area has to be summarised first, because each economic scope is
 * matched with the in-place scope of the same run. A scope goes through ScopeValid before
 * MakeEconomicScope, which indexes its lists without checking them. The first fault ends the work
 * with one line of error, and the output is assigned only when every scenario has passed. The
 * scopes are sorted at the end, and ScopesOf depends on that order.
 */
#include "report/economic_summary.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "common/control_escape.h"
#include "common/tables.h"
#include "report/number_form.h"
#include "report/text_escape.h"

namespace report {
namespace {

// The square of this limit is 1e60, far below the largest double of about 1.8e308, which leaves
// ample room for a sum over the iterations. The check asks whether the size is not at most the
// limit, so a NaN, which fails every such comparison, is refused as well.
constexpr double kLargestNpvSum = 1e30;

// The pointer leads into `list` and holds only as long as that list is unchanged. Null means that
// the code is absent, which the callers treat as a case of its own.
const CommoditySeries* FindSeries(const std::vector<CommoditySeries>& list, int code) {
  for (const CommoditySeries& c : list) {
    if (c.code == code) return &c;
  }
  return nullptr;
}

// Starts every message about a scope, for example "SCENARIO BASE, TOTALS, PRICE FACTOR 1.5". Run
// id 0 stands for the totals.
std::string Where(const record::EconomicScenario& s, const record::EconomicScope& scope) {
  return "SCENARIO " + ShownName(s.name) + ", " +
         (scope.run_id == 0 ? std::string("TOTALS") : "RUN " + std::to_string(scope.run_id)) +
         ", PRICE FACTOR " + ShortestDouble(scope.price_factor);
}

// The invariants a reader relies on: every list n long, counts that fit,
// commodities valid and in the in-place scope, finite NPV sums.
bool ScopeValid(const record::EconomicScenario& s, const record::EconomicScope& scope, int n,
                const std::vector<CommoditySeries>& in_place, std::string* error) {
  const std::string where = Where(s, scope);
  const auto sized = [&](std::size_t size, const char* what) {
    if (size == static_cast<std::size_t>(n)) return true;
    *error = where + " HAS " + std::to_string(size) + " " + what + " FOR " + std::to_string(n) +
             " ITERATIONS";
    return false;
  };
  // The lengths come first because the loop below reads all five lists with the same index up to
  // n. The chain stops at the first wrong length, so the error names that list.
  if (!sized(scope.deposits.size(), "DEPOSIT COUNTS") ||
      !sized(scope.economic_deposits.size(), "ECONOMIC DEPOSIT COUNTS") ||
      !sized(scope.extrapolated.size(), "EXTRAPOLATED COUNTS") ||
      !sized(scope.no_ore.size(), "NO-ORE COUNTS") || !sized(scope.npv_sum.size(), "NPV SUMS")) {
    return false;
  }
  for (int i = 0; i < n; ++i) {
    const std::int32_t d = scope.deposits[i], e = scope.economic_deposits[i];
    // Each count is held against the iteration's deposits separately, not against the others. With
    // 3 deposits, 2 extrapolated and 2 without ore pass, while 4 extrapolated do not.
    if (d < 0 || e < 0 || e > d || scope.extrapolated[i] < 0 || scope.extrapolated[i] > d ||
        scope.no_ore[i] < 0 || scope.no_ore[i] > d) {
      *error = where + ": THE COUNTS OF ITERATION " + std::to_string(i + 1) + " DO NOT FIT";
      return false;
    }
    // Beyond any economy's money in any currency, and far from overflowing
    // the statistics' sums of squares.
    if (!(std::fabs(scope.npv_sum[i]) <= kLargestNpvSum)) {
      *error = where + ": THE NPV SUM OF ITERATION " + std::to_string(i + 1) + " IS OUT OF RANGE";
      return false;
    }
  }
  std::set<int> seen;
  for (const record::CommodityAmounts& c : scope.amounts) {
    // A repeated code is refused because MakeEconomicScope keeps one series per code, and a second
    // list would replace the first.
    if (c.code < 1 || c.code > common::kCommodities || !seen.insert(c.code).second) {
      *error = where + ": COMMODITY " + std::to_string(c.code) + " IS NOT VALID";
      return false;
    }
    if (!sized(c.amounts.size(), "ECONOMIC AMOUNTS")) return false;
    const bool any =
        std::any_of(c.amounts.begin(), c.amounts.end(), [](float x) { return x != 0.0f; });
    // A commodity without an in-place series is accepted as long as all its amounts are 0; it then
    // gets a zero in-place series and no share.
    if (any && FindSeries(in_place, c.code) == nullptr) {
      *error = where + ": COMMODITY " + std::to_string(c.code) + " HAS NO IN-PLACE AMOUNT";
      return false;
    }
    for (float x : c.amounts) {
      if (!std::isfinite(x)) {
        *error = where + ": AN ECONOMIC AMOUNT OF COMMODITY " + std::to_string(c.code) +
                 " IS NOT A NUMBER";
        return false;
      }
    }
  }
  return true;
}

// The in-place scope of a run id, with its index into the runs.
const Scope* InPlaceScope(const AreaSummary& area, int run_id, int* run_index) {
  *run_index = -1;
  if (run_id == 0) return &area.totals();
  for (std::size_t i = 1; i < area.scopes.size(); ++i) {
    // A scope holds the position of its run, not the run's id, so the id is looked up through
    // area.runs. The caller gets that position back as run_index.
    if (area.runs[area.scopes[i].run].run_id == run_id) {
      *run_index = area.scopes[i].run;
      return &area.scopes[i];
    }
  }
  return nullptr;
}

}  // namespace

// The escaping works on the text that ValidUtf8 returns, not on the raw bytes of the record.
std::string ShownName(const std::string& name) { return common::EscapeControls(ValidUtf8(name)); }

// The length of npv_sum sets n, which must not be 0 because p_economic divides by it. Both deposit
// lists must have at least n entries and each amounts list exactly n; nothing here checks this, so
// a caller other than SummarizeEconomics has to ensure it.
EconomicScopeSummary MakeEconomicScope(int run_id, int run_index, double price_factor,
                                       const std::vector<CommoditySeries>& in_place,
                                       std::vector<std::pair<int, std::vector<double>>> amounts,
                                       const std::vector<std::int64_t>& deposits,
                                       const std::vector<std::int64_t>& economic_deposits,
                                       std::int64_t extrapolated, std::int64_t no_ore,
                                       std::vector<double> npv_sum) {
  EconomicScopeSummary s;
  s.run_id = run_id;
  s.run_index = run_index;
  s.price_factor = price_factor;
  const int n = static_cast<int>(npv_sum.size());
  // Joins the codes of both sides, so a commodity found on one side only still gets an entry, with
  // zeros for the other. The set also puts the commodities in ascending code order.
  std::set<int> codes;
  for (const CommoditySeries& c : in_place) codes.insert(c.code);
  for (const auto& [code, values] : amounts) codes.insert(code);
  for (int code : codes) {
    EconomicCommodity c;
    c.code = code;
    std::vector<double> values(static_cast<std::size_t>(n), 0.0);
    for (auto& [k, v] : amounts) {
      if (k == code) values = std::move(v);
    }
    c.economic = MakeSeries(code, std::move(values));
    const CommoditySeries* p = FindSeries(in_place, code);
    c.in_place = p ? *p : MakeSeries(code, std::vector<double>(static_cast<std::size_t>(n), 0.0));
    // Dividing before the test does no harm with doubles: 0 / 0 gives NaN and 1 / 0 infinity, and
    // the next line keeps neither. Means of 23.75 and 35 give a share of about 0.679.
    const double share = c.economic.summary.mean / c.in_place.summary.mean;
    if (c.in_place.summary.mean != 0.0 && std::isfinite(share)) c.share = share;
    s.commodities.push_back(std::move(c));
  }
  for (int i = 0; i < n; ++i) {
    s.deposits += deposits[i];
    s.economic_deposits += economic_deposits[i];
    // The comparison adds 1 at most, however many deposits of the iteration are economic. Economic
    // counts of 0, 3, 2, 0 add up to 5 deposits but 2 iterations, so p_economic becomes 2 / 4 =
    // 0.5.
    s.iterations_with_economic += economic_deposits[i] > 0;
  }
  s.extrapolated = extrapolated;
  s.no_ore = no_ore;
  s.iteration_deposits = deposits;
  s.iteration_economic = economic_deposits;
  if (s.deposits > 0) {
    // Without the casts this would be an integer division, and 5 of 12 would give 0 instead of
    // 0.4167.
    s.fraction_economic =
        static_cast<double>(s.economic_deposits) / static_cast<double>(s.deposits);
  }
  s.p_economic = static_cast<double>(s.iterations_with_economic) / n;
  s.p_economic_interval = WilsonInterval(s.iterations_with_economic, n);
  // Commodity codes start at 1, so 0 cannot be mistaken for one.
  s.npv = MakeSeries(0, std::move(npv_sum));
  return s;
}

bool SummarizeEconomics(const AreaSummary& area, const std::vector<record::EconomicScenario>& econ,
                        const std::string& totals_sha256, std::vector<ScenarioSummary>* out,
                        std::string* error) {
  const int n = area.area.iterations;
  // Gathered aside and moved out at the end, so that a refused record leaves *out as it was.
  std::vector<ScenarioSummary> result;
  std::set<std::string> names;
  for (const record::EconomicScenario& scenario : econ) {
    if (!names.insert(scenario.name).second) {
      *error = "SCENARIO " + ShownName(scenario.name) + " IS LISTED TWICE";
      return false;
    }
    ScenarioSummary s;
    // The copy keeps the descriptive fields for the reports and drops the bulky lists. The code
    // below must therefore read the scopes from `scenario`, not from s.basis.
    s.basis = scenario;
    s.basis.scopes.clear();
    s.basis.text.clear();
    s.totals_stale = scenario.totals_sha256 != totals_sha256;
    std::set<std::pair<double, int>> seen;
    for (const record::EconomicScope& scope : scenario.scopes) {
      // The factor must equal a listed one exactly, with no tolerance. factor_rank below uses the
      // same comparison, so every scope kept here has a rank.
      if (std::find(scenario.price_factors.begin(), scenario.price_factors.end(),
                    scope.price_factor) == scenario.price_factors.end()) {
        *error = Where(scenario, scope) + ": THE SCENARIO HAS NO SUCH PRICE FACTOR";
        return false;
      }
      // The key is the pair, so a run may appear once under each price factor: (1, 2) and (1.5, 2)
      // are both accepted, a second (1, 2) is not.
      if (!seen.insert({scope.price_factor, scope.run_id}).second) {
        *error = Where(scenario, scope) + " IS LISTED TWICE";
        return false;
      }
      int run_index = -1;
      const Scope* in_place = InPlaceScope(area, scope.run_id, &run_index);
      if (in_place == nullptr) {
        *error = Where(scenario, scope) + ": THE AREA HAS NO SUCH RUN";
        return false;
      }
      if (!ScopeValid(scenario, scope, n, in_place->commodities, error)) return false;
      // Stale totals are skipped only after the checks, so a malformed totals scope still refuses
      // the record even when it would not be shown.
      if (scope.run_id == 0 && s.totals_stale) continue;
      std::vector<std::pair<int, std::vector<double>>> amounts;
      for (const record::CommodityAmounts& c : scope.amounts) {
        amounts.emplace_back(c.code, std::vector<double>(c.amounts.begin(), c.amounts.end()));
      }
      const std::vector<std::int64_t> deposits(scope.deposits.begin(), scope.deposits.end());
      const std::vector<std::int64_t> economic(scope.economic_deposits.begin(),
                                               scope.economic_deposits.end());
      std::int64_t extrapolated = 0, no_ore = 0;
      for (int i = 0; i < n; ++i) {
        extrapolated += scope.extrapolated[i];
        no_ore += scope.no_ore[i];
      }
      s.scopes.push_back(MakeEconomicScope(scope.run_id, run_index, scope.price_factor,
                                           in_place->commodities, std::move(amounts), deposits,
                                           economic, extrapolated, no_ore, scope.npv_sum));
    }
    for (const record::Run& run : area.runs) {
      // A run counts as screened when it has a scope under at least one price factor. The search
      // uses the recorded scopes.
      const bool screened =
          std::any_of(scenario.scopes.begin(), scenario.scopes.end(),
                      [&run](const record::EconomicScope& e) { return e.run_id == run.run_id; });
      if (!screened) s.unscreened_runs.push_back(run.run_id);
    }
    // Price factors in the scenario's order; within one, the totals first and
    // the runs ascending, as the in-place tables.
    const auto factor_rank = [&scenario](double f) {
      // The rank is the position in the scenario's list, not the size of the factor: with factors
      // 1, 1.5, 0.5 the scopes of 0.5 come last.
      return std::find(scenario.price_factors.begin(), scenario.price_factors.end(), f) -
             scenario.price_factors.begin();
    };
    // Run id 0 sorts before the positive ids, which puts the totals first. Scopes (1.5, run 2),
    // (1, run 1), (1, totals) come out as (1, totals), (1, run 1), (1.5, run 2).
    std::stable_sort(s.scopes.begin(), s.scopes.end(), [&](const auto& a, const auto& b) {
      const auto ka = factor_rank(a.price_factor), kb = factor_rank(b.price_factor);
      if (ka != kb) return ka < kb;
      return a.run_id < b.run_id;
    });
    result.push_back(std::move(s));
  }
  *out = std::move(result);
  return true;
}

bool SummarizeAreaAndEconomics(const std::string& name, record::AreaRecord record,
                               AreaSummary* area, std::vector<ScenarioSummary>* econ,
                               std::string* error) {
  // The screenings and the digest have to be taken before the record is moved into SummarizeArea,
  // as they cannot be relied on afterwards. The && then makes sure that *area is filled before the
  // screenings are checked against it. If only that second step fails, *area has already been
  // written.
  std::vector<record::EconomicScenario> screenings = std::move(record.economics);
  const std::string totals_sha256 = record.state.totals_sha256;
  return SummarizeArea(name, std::move(record), area, error) &&
         SummarizeEconomics(*area, screenings, totals_sha256, econ, error);
}

// The pointers lead into s.scopes, so `s` must outlive them and keep its scopes unchanged. The
// list is empty for an unknown run and for stale totals.
std::vector<const EconomicScopeSummary*> ScopesOf(const ScenarioSummary& s, int run_id) {
  std::vector<const EconomicScopeSummary*> scopes;
  for (const EconomicScopeSummary& scope : s.scopes) {
    if (scope.run_id == run_id) scopes.push_back(&scope);
  }
  return scopes;
}

// A run screened under several price factors is listed once, and the set's ascending order puts 0
// in front.
std::vector<int> ScopeRunIds(const ScenarioSummary& s) {
  std::set<int> runs;
  for (const EconomicScopeSummary& scope : s.scopes) runs.insert(scope.run_id);
  return std::vector<int>(runs.begin(), runs.end());
}

}  // namespace report
