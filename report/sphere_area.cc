/*
 * Sums edge integrals into ring areas, rings into polygons and polygons into a total. Degrees
 * become radians per edge, and the Earth radius enters once per ring.
 */
#include "report/sphere_area.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace report {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// The loop integral of sin(lat) d(lon) along one edge, in radians².
double EdgeIntegral(const LonLat& a, const LonLat& b) {
  const double dlon = (b[0] - a[0]) * kRadiansPerDegree;
  const double m = (a[1] + b[1]) * 0.5 * kRadiansPerDegree;
  const double h = (b[1] - a[1]) * 0.5 * kRadiansPerDegree;
  const double sinc = h == 0.0 ? 1.0 : std::sin(h) / h;
  return dlon * std::sin(m) * sinc;
}

}  // namespace

// For the ring (0,0), (1,0), (1,1), (0,1), (0,0) only the top edge counts: it runs west, loop is
// about -0.0003046, and the area about +12,364 km². Fewer than two positions give 0.
double SignedRingArea(const Ring& ring) {
  double loop = 0.0;
  for (std::size_t i = 1; i < ring.size(); ++i) loop += EdgeIntegral(ring[i - 1], ring[i]);
  return -kEarthRadiusKm * kEarthRadiusKm * loop;
}

double PolygonArea(const Polygon& polygon) {
  if (polygon.empty()) return 0.0;
  double area = std::abs(SignedRingArea(polygon[0]));
  for (std::size_t i = 1; i < polygon.size(); ++i) area -= std::abs(SignedRingArea(polygon[i]));
  return area;
}

double MultiPolygonArea(const std::vector<Polygon>& polygons) {
  double area = 0.0;
  for (const Polygon& p : polygons) area += PolygonArea(p);
  return area;
}

}  // namespace report
