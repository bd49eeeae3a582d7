#pragma once
// The economic screenings of a sum of areas (kestonr --combine): for each
// scenario name, in the order the areas first hold it, the areas whose
// record holds a screening of that name with totals that are not stale are
// summed, iteration by iteration in the order the areas are given, in
// double as the in-place sum of the reports is (combine.h): the economic
// amounts of each commodity, the in-place amounts of the same areas beside
// them, the deposits, the economic deposits and the NPV sums. A price factor
// is summed when every such area screened it. The sum lists each area's
// scenario digest; the areas without the scenario (or with stale totals) are
// listed and left out.
//
// Digests that differ are worth a warning, not a refusal: tracts may differ
// in depth on purpose, and each tract's scenario then says so.
//
// The areas are added one at a time, so that memory holds the running sums
// (per scenario, price factor, commodity and iteration) and a few texts per
// area, whatever the number of areas.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "report/area_summary.h"
#include "report/economic_summary.h"

namespace report {

class EconomicSum {
 public:
  explicit EconomicSum(int iterations) : n_(static_cast<std::size_t>(iterations)) {}

  /// Adds the next area (its name, its in-place totals) with its screenings.
  void Add(const AreaSummary& area, const std::vector<ScenarioSummary>& econ);

  /// The screenings of the sum, as the totals scope (run_id 0) of one area.
  /// `warnings` receives the lines for standard error: areas left out,
  /// differing digests, price factors left out.
  std::vector<ScenarioSummary> Finish(std::vector<std::string>* warnings);

 private:
  struct Factor {
    double factor = 1.0;
    std::map<int, std::vector<double>> amounts;  // by commodity code
    std::vector<std::int64_t> deposits, economic;
    std::vector<double> npv;
    std::int64_t extrapolated = 0, no_ore = 0;
  };
  struct Scenario {
    record::EconomicScenario basis;
    bool basis_of_holder = false;
    std::set<std::size_t> holders;  // indices into members_
    std::vector<std::pair<std::string, std::string>> digests;
    std::map<int, std::vector<double>> in_place;  // the holders' totals, by code
    std::vector<Factor> factors;                  // those every holder so far has
    std::vector<double> dropped;
  };

  std::size_t n_;
  std::vector<std::string> members_;
  std::vector<Scenario> scenarios_;  // in the order first met
};

/// EconomicSum of `areas` (each with its summaries in `econ`, same order).
std::vector<ScenarioSummary> CombineEconomics(const std::vector<AreaSummary>& areas,
                                              const std::vector<std::vector<ScenarioSummary>>& econ,
                                              std::vector<std::string>* warnings);

}  // namespace report
