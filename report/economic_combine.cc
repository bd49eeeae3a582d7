/*
 * Sums the economic screenings of several areas iteration by iteration and returns them in the
 * shape that one area's totals would have. Add matches an area's scenarios to the running sums by
 * name and folds in their totals scopes; Finish turns the sums into summaries with warnings.
 * Finish moves the sums out and empties the scenario list, so it must come after the last Add.
 * CombineEconomics runs the calls in that order.
 */
#include "report/economic_combine.h"

#include <algorithm>

#include "report/number_form.h"

namespace report {
namespace {

// The comparison is exact, so a factor that differs in its last bit counts as absent, and Add then
// drops it from the sum.
const EconomicScopeSummary* TotalsAt(const ScenarioSummary& s, double factor) {
  for (const EconomicScopeSummary* scope : ScopesOf(s, 0)) {
    if (scope->price_factor == factor) return scope;
  }
  return nullptr;
}

// An empty sum takes the length of the first values, filled with zeros. Later values must have
// that same length, because resize would cut a longer sum down.
void AddTo(std::vector<double>& sum, const std::vector<double>& values) {
  sum.resize(values.size(), 0.0);
  for (std::size_t i = 0; i < values.size(); ++i) sum[i] += values[i];
}

}  // namespace

void EconomicSum::Add(const AreaSummary& area, const std::vector<ScenarioSummary>& econ) {
  // Finish looks this position up in the holders to tell which areas are lacking, so the name is
  // recorded even when econ is empty.
  const std::size_t member = members_.size();
  members_.push_back(area.name);
  for (const ScenarioSummary& s : econ) {
    auto it = std::find_if(scenarios_.begin(), scenarios_.end(),
                           [&s](const Scenario& k) { return k.basis.name == s.basis.name; });
    if (it == scenarios_.end()) {
      // The scenario is entered before its totals are checked. This keeps the order of first
      // mention and lets Finish list it even if no area can be summed.
      scenarios_.emplace_back();
      it = scenarios_.end() - 1;
      it->basis = s.basis;
    }
    Scenario& sum = *it;
    if (s.totals_stale || ScopesOf(s, 0).empty()) continue;  // listed as left out
    // The basis may so far come from an area whose totals were left out, hence the separate flag.
    if (!sum.basis_of_holder) {
      // The first holder's basis, and its price factors as the candidates.
      sum.basis = s.basis;
      sum.basis_of_holder = true;
      for (double f : s.basis.price_factors) {
        Factor factor;
        factor.factor = f;
        factor.deposits.assign(n_, 0);
        factor.economic.assign(n_, 0);
        factor.npv.assign(n_, 0.0);
        sum.factors.push_back(std::move(factor));
      }
    }
    sum.holders.insert(member);
    sum.digests.emplace_back(area.name, s.basis.sha256);
    for (const CommoditySeries& c : area.totals().commodities) {
      AddTo(sum.in_place[c.code], c.values);
    }
    // A factor that one holder lacks leaves for good, along with what earlier areas added to it,
    // since its sum would cover fewer areas than the in-place amounts. With factors 1 and 1.5
    // first and only 1 next, 1.5 goes to dropped.
    for (auto f = sum.factors.begin(); f != sum.factors.end();) {
      const EconomicScopeSummary* t = TotalsAt(s, f->factor);
      if (t == nullptr) {
        sum.dropped.push_back(f->factor);
        f = sum.factors.erase(f);
        continue;
      }
      for (const EconomicCommodity& c : t->commodities) {
        AddTo(f->amounts[c.code], c.economic.values);
      }
      for (std::size_t i = 0; i < n_; ++i) {
        f->deposits[i] += t->iteration_deposits[i];
        f->economic[i] += t->iteration_economic[i];
        f->npv[i] += t->npv.values[i];
      }
      f->extrapolated += t->extrapolated;
      f->no_ore += t->no_ore;
      ++f;
    }
  }
}

std::vector<ScenarioSummary> EconomicSum::Finish(std::vector<std::string>* warnings) {
  std::vector<ScenarioSummary> out;
  for (Scenario& k : scenarios_) {
    // Taken before the basis, and the name with it, is moved away.
    const std::string shown = ShownName(k.basis.name);
    ScenarioSummary s;
    s.basis = std::move(k.basis);
    s.digests = std::move(k.digests);
    for (std::size_t m = 0; m < members_.size(); ++m) {
      if (!k.holders.count(m)) s.lacking.push_back(members_[m]);
    }
    for (const std::string& area : s.lacking) {
      s.warnings.push_back(area + " IS NOT IN THE SUM OF SCENARIO " + shown +
                           ": IT HOLDS NO SUCH SCENARIO OR ITS TOTALS WERE SCREENED BEFORE "
                           "THEIR LATEST ADDITION");
    }
    for (const auto& [area, digest] : s.digests) {
      if (digest != s.digests.front().second) {
        s.warnings.push_back("THE AREAS' SCENARIOS NAMED " + shown +
                             " DIFFER (SEE THEIR SHA-256): TRACTS MAY DIFFER IN DEPTH ON "
                             "PURPOSE, OTHERWISE SCREEN THEM ALIKE");
        break;
      }
    }
    for (double f : k.dropped) {
      s.warnings.push_back("PRICE FACTOR " + ShortestDouble(f) + " OF SCENARIO " + shown +
                           " IS LEFT OUT: NOT EVERY AREA WAS SCREENED AT IT");
    }
    std::vector<CommoditySeries> in_place;
    for (auto& [code, values] : k.in_place) in_place.push_back(MakeSeries(code, std::move(values)));
    for (Factor& f : k.factors) {
      std::vector<std::pair<int, std::vector<double>>> listed;
      for (auto& [code, values] : f.amounts) listed.emplace_back(code, std::move(values));
      // Run id 0 with run index -1 marks a totals scope. in_place is not moved, as the next factor
      // needs it again.
      s.scopes.push_back(MakeEconomicScope(0, -1, f.factor, in_place, std::move(listed), f.deposits,
                                           f.economic, f.extrapolated, f.no_ore, std::move(f.npv)));
    }
    for (const std::string& w : s.warnings) warnings->push_back("WARNING: " + w);
    out.push_back(std::move(s));
  }
  scenarios_.clear();
  return out;
}

std::vector<ScenarioSummary> CombineEconomics(const std::vector<AreaSummary>& areas,
                                              const std::vector<std::vector<ScenarioSummary>>& econ,
                                              std::vector<std::string>* warnings) {
  // The first area sets the iteration count for all, so areas must not be empty.
  EconomicSum sum(areas.front().area.iterations);
  for (std::size_t a = 0; a < areas.size(); ++a) sum.Add(areas[a], econ[a]);
  return sum.Finish(warnings);
}

}  // namespace report
