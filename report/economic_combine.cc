#include "report/economic_combine.h"

#include <algorithm>
#include <map>

#include "report/number_form.h"

namespace report {
namespace {

const ScenarioSummary* Named(const std::vector<ScenarioSummary>& list, const std::string& name) {
  for (const ScenarioSummary& s : list) {
    if (s.basis.name == name) return &s;
  }
  return nullptr;
}

const EconomicScopeSummary* TotalsAt(const ScenarioSummary& s, double factor) {
  for (const EconomicScopeSummary* scope : ScopesOf(s, 0)) {
    if (scope->price_factor == factor) return scope;
  }
  return nullptr;
}

void Add(std::vector<double>& sum, const std::vector<double>& values) {
  sum.resize(values.size(), 0.0);
  for (std::size_t i = 0; i < values.size(); ++i) sum[i] += values[i];
}

}  // namespace

std::vector<ScenarioSummary> CombineEconomics(const std::vector<AreaSummary>& areas,
                                              const std::vector<std::vector<ScenarioSummary>>& econ,
                                              std::vector<std::string>* warnings) {
  std::vector<std::string> names;
  for (const std::vector<ScenarioSummary>& list : econ) {
    for (const ScenarioSummary& s : list) {
      if (std::find(names.begin(), names.end(), s.basis.name) == names.end()) {
        names.push_back(s.basis.name);
      }
    }
  }
  const std::size_t n = static_cast<std::size_t>(areas.front().area.iterations);
  std::vector<ScenarioSummary> out;
  for (const std::string& name : names) {
    const std::string shown = ShownName(name);
    ScenarioSummary sum;
    std::vector<std::size_t> holders;
    for (std::size_t a = 0; a < areas.size(); ++a) {
      const ScenarioSummary* s = Named(econ[a], name);
      if (s != nullptr && !s->totals_stale && !ScopesOf(*s, 0).empty()) {
        if (holders.empty()) sum.basis = s->basis;
        holders.push_back(a);
        sum.digests.emplace_back(areas[a].name, s->basis.sha256);
      } else {
        if (s != nullptr && holders.empty() && sum.basis.name.empty()) sum.basis = s->basis;
        sum.lacking.push_back(areas[a].name);
      }
    }
    for (const std::string& area : sum.lacking) {
      sum.warnings.push_back(area + " IS NOT IN THE SUM OF SCENARIO " + shown +
                             ": IT HOLDS NO SUCH SCENARIO OR ITS TOTALS WERE SCREENED BEFORE "
                             "THEIR LATEST ADDITION");
    }
    for (const auto& [area, digest] : sum.digests) {
      if (digest != sum.digests.front().second) {
        sum.warnings.push_back("THE AREAS' SCENARIOS NAMED " + shown +
                               " DIFFER (SEE THEIR SHA-256): TRACTS MAY DIFFER IN DEPTH ON "
                               "PURPOSE, OTHERWISE SCREEN THEM ALIKE");
        break;
      }
    }
    // The in-place totals of the areas in the sum, beside their economic amounts.
    std::map<int, std::vector<double>> in_place_sums;
    for (std::size_t a : holders) {
      for (const CommoditySeries& c : areas[a].totals().commodities)
        Add(in_place_sums[c.code], c.values);
    }
    std::vector<CommoditySeries> in_place;
    for (auto& [code, values] : in_place_sums)
      in_place.push_back(MakeSeries(code, std::move(values)));

    for (double factor : sum.basis.price_factors) {
      if (holders.empty()) break;
      const bool everywhere = std::all_of(holders.begin(), holders.end(), [&](std::size_t a) {
        return TotalsAt(*Named(econ[a], name), factor) != nullptr;
      });
      if (!everywhere) {
        sum.warnings.push_back("PRICE FACTOR " + ShortestDouble(factor) + " OF SCENARIO " + shown +
                               " IS LEFT OUT: NOT EVERY AREA WAS SCREENED AT IT");
        continue;
      }
      std::map<int, std::vector<double>> amounts;
      std::vector<std::int64_t> deposits(n, 0), economic(n, 0);
      std::vector<double> npv(n, 0.0);
      std::int64_t extrapolated = 0, no_ore = 0;
      for (std::size_t a : holders) {
        const EconomicScopeSummary& t = *TotalsAt(*Named(econ[a], name), factor);
        for (const EconomicCommodity& c : t.commodities) Add(amounts[c.code], c.economic.values);
        for (std::size_t i = 0; i < n; ++i) {
          deposits[i] += t.iteration_deposits[i];
          economic[i] += t.iteration_economic[i];
          npv[i] += t.npv.values[i];
        }
        extrapolated += t.extrapolated;
        no_ore += t.no_ore;
      }
      std::vector<std::pair<int, std::vector<double>>> listed(amounts.begin(), amounts.end());
      sum.scopes.push_back(MakeEconomicScope(0, -1, factor, in_place, std::move(listed), deposits,
                                             economic, extrapolated, no_ore, std::move(npv)));
    }
    for (const std::string& w : sum.warnings) warnings->push_back("WARNING: " + w);
    out.push_back(std::move(sum));
  }
  return out;
}

}  // namespace report
