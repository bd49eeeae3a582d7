#include "report/combine.h"

#include <map>
#include <utility>

namespace report {

bool CombineAreas(const std::string& name, const std::vector<AreaSummary>& areas,
                  AreaSummary* combined, std::string* error, std::vector<std::string>* warnings) {
  for (const AreaSummary& a : areas) {
    if (a.area.iterations != areas.front().area.iterations) {
      *error = areas.front().name + " AND " + a.name + " HAVE DIFFERENT ITERATION COUNTS (" +
               std::to_string(areas.front().area.iterations) + ", " +
               std::to_string(a.area.iterations) + ")";
      return false;
    }
  }
  for (const AreaSummary& a : areas) {
    if (!a.AnyAdded()) {
      *error = a.name + " HAS NO MODEL RUN ADDED TO ITS TOTALS";
      return false;
    }
  }
  // One area named twice (the same record, another name of it, or a copy)
  // would be counted twice: an area is its short name and its start time.
  for (std::size_t i = 0; i < areas.size(); ++i) {
    for (std::size_t k = i + 1; k < areas.size(); ++k) {
      const record::AreaInfo& a = areas[i].area;
      const record::AreaInfo& b = areas[k].area;
      if (a.short_name == b.short_name && a.created_at == b.created_at) {
        *error = areas[i].name + " AND " + areas[k].name + " ARE THE SAME AREA (" + a.short_name +
                 ", STARTED " + a.created_at + ")";
        return false;
      }
    }
  }
  for (std::size_t i = 0; i < areas.size(); ++i) {
    for (std::size_t k = i + 1; k < areas.size(); ++k) {
      const std::int32_t a = areas[i].runs.front().seed_state;
      if (a == areas[k].runs.front().seed_state) {
        warnings->push_back("WARNING: " + areas[i].name + " AND " + areas[k].name +
                            " STARTED FROM THE SAME GENERATOR STATE (" + std::to_string(a) +
                            ") - THEIR RESULTS ARE NOT INDEPENDENT");
      }
    }
  }

  const int n = areas.front().area.iterations;
  std::map<int, std::vector<double>> sums;  // by commodity code
  for (const AreaSummary& a : areas) {
    for (const CommoditySeries& c : a.totals().commodities) {
      std::vector<double>& sum = sums[c.code];
      sum.resize(static_cast<std::size_t>(n), 0.0);
      for (int i = 0; i < n; ++i) sum[i] += c.values[i];
    }
  }
  // An area without a commodity adds 0 to it, so taking the areas one after
  // another per commodity gives the same sums as per iteration.

  AreaSummary s;
  s.name = name;
  s.area.short_name = name;
  s.area.iterations = n;
  s.stored_amounts = false;
  for (const AreaSummary& a : areas) s.combined.push_back(a.name);
  s.scopes.emplace_back();
  for (auto& [code, values] : sums) {
    s.scopes.back().commodities.push_back(MakeSeries(code, std::move(values)));
  }
  *combined = std::move(s);
  return true;
}

}  // namespace report
