// Fuzzes the tract polygon reader: a refusal is one line naming the file, and
// an accepted collection holds only closed rings of four positions or more,
// inside the longitude and latitude ranges, with distinct ids and areas that
// are finite and not negative.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "report/tract_polygons.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  report::TractPolygons tracts;
  std::string err;
  if (!report::ParseTractPolygons("T.geojson", text, "tract", &tracts, &err)) {
    if (err.rfind("T.geojson: ", 0) != 0 || err.find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  if (!err.empty()) __builtin_trap();
  std::set<std::string> ids;
  for (const report::TractFeature& f : tracts.features) {
    if (f.id && !ids.insert(*f.id).second) __builtin_trap();
    if (!std::isfinite(f.area_km2) || f.area_km2 < -1e-6) __builtin_trap();
    if (!f.has_geometry && !f.polygons.empty()) __builtin_trap();
    for (const report::Polygon& p : f.polygons) {
      if (p.empty()) __builtin_trap();
      for (const report::Ring& r : p) {
        if (r.size() < 4 || r.front() != r.back()) __builtin_trap();
        for (std::size_t i = 0; i < r.size(); ++i) {
          if (!(std::abs(r[i][0]) <= 180.0) || !(std::abs(r[i][1]) <= 90.0)) __builtin_trap();
          if (i > 0 && std::abs(r[i][0] - r[i - 1][0]) > 180.0) __builtin_trap();
        }
      }
    }
  }
  return 0;
}
