#pragma once
// A choropleth map of a region's tracts as one static SVG element: each tract
// filled by the class of its value, tracts without results hatched, a legend
// of the class ranges with their unit, the projection named, a north arrow, a
// scale bar in km, tract labels where they fit and a hover title per tract.
//
// Projection: equirectangular, x = (lon - lon_min) cos(lat_0), y = lat_max -
// lat, with lat_0 the middle latitude of the region's extent, so horizontal
// distances are true to scale at lat_0; the drawing is fitted into
// kMapWidth x kMapWidth user units.
//
// Thinning: every vertex is snapped to a grid of kGrid user units, repeated
// points are dropped and so are points on the straight line between their
// neighbours. Neighbouring tracts share their edges' vertices, and a
// vertex snaps to the same grid point in both, so the thinning opens no
// slivers between them. A ring that collapses to fewer than three points is
// left out; a tract all of whose rings collapse is drawn as a small dot.
// Paths are written in grid units, relative, with fill-rule evenodd for holes.
//
// Classes: up to five, by quantiles of the values of the tracts with results:
// the upper bound of class c (1..5) is the value of rank ceil(c n / 5) of the
// n values sorted ascending; equal bounds merge, so there are fewer classes
// when few values differ. A value belongs to the first class whose upper bound
// it does not exceed. Colours: ColorBrewer's YlGnBu, which stays readable for
// the common forms of colour blindness.

#include <optional>
#include <string>
#include <vector>

#include "report/sphere_area.h"

namespace report {

inline constexpr double kMapWidth = 720;
inline constexpr double kGrid = 0.5;

struct MapTract {
  std::string label;               ///< the tract id, as shown
  std::vector<Polygon> polygons;   ///< empty: no polygon (not drawn)
  std::optional<double> value;     ///< absent: no results (hatched)
  std::vector<std::string> hover;  ///< further lines of the hover title
};

struct MapLegend {
  std::string title;       ///< e.g. "Copper, mean contained metal"
  std::string unit;        ///< e.g. "t"
  std::string value_name;  ///< e.g. "mean"
};

/// The upper bounds of the classes of `values` as above (empty for none).
std::vector<double> QuantileBreaks(std::vector<double> values);

/// The class (0-based) of `value` among `breaks`.
int ClassOf(double value, const std::vector<double>& breaks);

/// The snapped ring in grid units, repeated points dropped; empty when it
/// collapses to fewer than three distinct points.
std::vector<std::array<long long, 2>> SnapRing(const Ring& ring, double lon_min, double lat_max,
                                               double x_scale, double scale);

/// The map's <svg> element. Texts are escaped here.
std::string ChoroplethSvg(const std::vector<MapTract>& tracts, const MapLegend& legend);

}  // namespace report
