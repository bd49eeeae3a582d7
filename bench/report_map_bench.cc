// The map of a national-size region: 5,000 tracts (a 100 x 50 grid over
// 60 x 25 degrees) whose borders are detailed, 50 vertices per edge, shared
// by both neighbours, as a tract file of a national assessment has them.
//   BM_MapOfRegion: reading the GeoJSON text, joining 5,000 areas of 1,000
//     iterations and drawing the choropleth. Targets: under 2 s, and at most
//     2 MB of SVG (the counter svg_bytes).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "report/map_join.h"
#include "report/tract_polygons.h"

namespace {

constexpr int kColumns = 100, kRows = 50, kPerEdge = 50;
constexpr double kLon0 = -125, kLat0 = 25, kCellW = 0.6, kCellH = 0.5;

// The points of the edge from grid node a to grid node b (not b itself),
// offset across the edge by an amount that depends only on the edge.
void Edge(int ai, int aj, int bi, int bj, bool reverse, std::string* out) {
  const bool horizontal = aj == bj;
  const int key = horizontal ? std::min(ai, bi) * 131 + aj : ai * 131 + std::min(aj, bj) + 70000;
  std::vector<std::pair<double, double>> pts;
  for (int k = 0; k <= kPerEdge; ++k) {
    const double t = static_cast<double>(k) / kPerEdge;
    const double wobble = (k == 0 || k == kPerEdge)
                              ? 0.0
                              : 0.02 * std::sin(key * 0.37 + k * 0.9) * std::sin(3.14159 * t);
    const int lo_i = std::min(ai, bi), lo_j = std::min(aj, bj);
    double lon = kLon0 + lo_i * kCellW, lat = kLat0 + lo_j * kCellH;
    if (horizontal) {
      lon += t * kCellW;
      lat += wobble;
    } else {
      lat += t * kCellH;
      lon += wobble;
    }
    pts.push_back({lon, lat});
  }
  const bool forward = horizontal ? ai < bi : aj < bj;
  if (forward == reverse) std::reverse(pts.begin(), pts.end());
  for (int k = 0; k < kPerEdge; ++k) {
    *out += "[" + std::to_string(pts[k].first) + "," + std::to_string(pts[k].second) + "],";
  }
}

std::string Region() {
  std::string s = R"({"type":"FeatureCollection","features":[)";
  for (int i = 0; i < kColumns; ++i) {
    for (int j = 0; j < kRows; ++j) {
      if (i || j) s += ",";
      s += R"({"type":"Feature","properties":{"tract":"T)" + std::to_string(i * kRows + j) +
           R"("},"geometry":{"type":"Polygon","coordinates":[[)";
      Edge(i, j, i + 1, j, false, &s);
      Edge(i + 1, j, i + 1, j + 1, false, &s);
      Edge(i + 1, j + 1, i, j + 1, false, &s);
      Edge(i, j + 1, i, j, false, &s);
      s += "[" + std::to_string(kLon0 + i * kCellW) + "," + std::to_string(kLat0 + j * kCellH) +
           "]]]}}";
    }
  }
  return s + "]}";
}

std::vector<report::AreaSummary> Areas() {
  std::vector<report::AreaSummary> areas;
  std::uint32_t x = 12345;
  for (int t = 0; t < kColumns * kRows; ++t) {
    std::vector<double> values(1000);
    for (double& v : values) {
      x = x * 1664525u + 1013904223u;
      v = (x >> 8) % 3 == 0 ? 0.0 : std::exp((x >> 12) % 1000 / 60.0);
    }
    report::AreaSummary a;
    a.name = "T" + std::to_string(t);
    a.scopes.resize(1);
    a.scopes[0].commodities.push_back(report::MakeSeries(1, std::move(values)));
    areas.push_back(std::move(a));
  }
  return areas;
}

void BM_MapOfRegion(benchmark::State& state) {
  const std::string text = Region();
  const std::vector<report::AreaSummary> areas = Areas();
  std::size_t svg_bytes = 0;
  for (auto _ : state) {
    report::TractPolygons tracts;
    std::string err;
    if (!report::ParseTractPolygons("region.geojson", text, "tract", &tracts, &err)) {
      state.SkipWithError(err.c_str());
      return;
    }
    report::JoinedMap map;
    if (!report::JoinTracts(areas, tracts, report::MapValue::kMean, &map, &err)) {
      state.SkipWithError(err.c_str());
      return;
    }
    svg_bytes = map.maps.at(0).svg.size();
    benchmark::DoNotOptimize(map.geojson.data());
  }
  state.counters["geojson_bytes"] = static_cast<double>(text.size());
  state.counters["svg_bytes"] = static_cast<double>(svg_bytes);
}
BENCHMARK(BM_MapOfRegion)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
