#pragma once
// The area of a tract polygon on the sphere, for densities per 1,000 km².
//
// A ring's edges are straight lines in longitude and latitude (lon, lat in
// degrees, as GeoJSON defines them), so the area enclosed is the exact
// integral of R² cos(lat) over the ring in the (lon, lat) plane. By Green's
// theorem that is -R² times the loop integral of sin(lat) d(lon); along one
// edge lat is linear in lon and the integral has the closed form
//
//   (lon2 - lon1) * sin(m) * sin(h) / h,   m = (lat1 + lat2) / 2,
//                                          h = (lat2 - lat1) / 2
//
// (radians; sin(h) / h = 1 when h = 0), which stays exact to rounding for
// nearly level edges where the textbook form (cos lat1 - cos lat2) / (lat2 -
// lat1) cancels. A ring counts by the absolute value of its area whatever
// its orientation (readers must not refuse a wrong orientation); the holes
// of a polygon are subtracted from its outer ring.

#include <array>
#include <vector>

namespace report {

/// The mean Earth radius in km (IUGG R1).
inline constexpr double kEarthRadiusKm = 6371.0088;

using LonLat = std::array<double, 2>;
/// A closed ring: first position equal to the last.
using Ring = std::vector<LonLat>;
/// The outer ring first, then its holes.
using Polygon = std::vector<Ring>;

/// The signed area of a closed ring in km², positive when it runs
/// counter-clockwise (east, then north).
double SignedRingArea(const Ring& ring);

/// The area of a polygon in km²: |outer| minus the |holes|.
double PolygonArea(const Polygon& polygon);

/// The area of several polygons (a MultiPolygon) in km².
double MultiPolygonArea(const std::vector<Polygon>& polygons);

}  // namespace report
