/*
 * Takes, for each area, the totals screened under one scenario at price factor 1 and turns their
 * economic means into properties by area name, which JoinTracts adds to the matched features.
 */
#include "report/map_scenario.h"

namespace report {

// econ runs parallel to areas, one list of scenarios for each. The output is assigned on success
// alone, so a failure leaves it as it was.
bool EconomicMapProperties(const std::string& scenario, const std::vector<AreaSummary>& areas,
                           const std::vector<std::vector<ScenarioSummary>>& econ,
                           AreaProperties* out, std::string* err) {
  AreaProperties props;
  bool held = false;
  for (std::size_t a = 0; a < areas.size(); ++a) {
    const EconomicScopeSummary* at_one = nullptr;
    for (const ScenarioSummary& s : econ[a]) {
      if (s.basis.name != scenario || s.totals_stale) continue;
      for (const EconomicScopeSummary* t : ScopesOf(s, 0)) {
        if (t->price_factor == 1.0) at_one = t;
      }
      if (at_one == nullptr && !ScopesOf(s, 0).empty()) {
        *err = areas[a].name + ": SCENARIO " + scenario + " HAS NO PRICE FACTOR 1";
        return false;
      }
    }
    auto& list = props[areas[a].name];
    for (const CommoditySeries& c : areas[a].totals().commodities) {
      std::optional<double> mean;
      if (at_one != nullptr) {
        for (const EconomicCommodity& e : at_one->commodities) {
          if (e.code == c.code) mean = e.economic.summary.mean;
        }
      }
      // An area without the scenario gets its keys too, with null as the value.
      list.emplace_back("c" + std::to_string(c.code) + "_economic_mean", mean);
    }
    held = held || at_one != nullptr;
  }
  if (!held) {
    *err = "NO AREA HOLDS SCENARIO " + ShownName(scenario) + " WITH ITS CURRENT TOTALS";
    return false;
  }
  *out = std::move(props);
  return true;
}

}  // namespace report
