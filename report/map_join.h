#pragma once
// The results of a region's areas joined to the user's tract polygons.
//
// Each area is matched by its tract id (the short name where the area has
// none) to the feature whose id property holds the same text; a region by
// the tract ids of the areas it covers, each of its features then showing
// the region's results (its density over all its features' area). Out of the join
// come "<NAME>-map.geojson", the input features in file order with, as
// properties, per commodity c of the areas' totals:
//   c<code>_mean, c<code>_at_least_95 ... c<code>_at_least_05 (the amount
//   reached or exceeded with that probability), c<code>_p_none and
//   c<code>_mean_per_1000km2,
// and for every feature area_km2 (on the sphere, see sphere_area.h) and
// keston_area (the short name, null without an area); the choropleth of each
// commodity; and a line for every feature without an area, every area
// without a feature and every matched feature without a polygon, which the
// caller writes on standard error and the page shows. Nothing is dropped
// silently.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "report/area_summary.h"
#include "report/tract_polygons.h"

namespace report {

enum class MapValue { kMean, kAtLeast50, kDensity };

struct JoinedMap {
  std::string geojson;
  std::vector<std::string> unmatched;
  struct Map {
    int code = 0;
    std::string title;  ///< e.g. "Map of the tracts: COPPER, mean"
    std::string svg;
  };
  std::vector<Map> maps;  ///< one per commodity, in code order
};

/// What the join needs of one area or region.
struct MapArea {
  std::string name;              ///< the short name the files and lines give
  std::vector<std::string> ids;  ///< the tract ids it is matched by
  bool region = false;
  std::vector<std::pair<int, Summary>> totals;  ///< by commodity code
};

/// The id an area is matched by: its tract id, else its short name.
std::string TractIdOf(const AreaSummary& area);
std::string TractIdOf(const std::string& short_name, const std::string& tract_id);

/// The join's view of an area's (or a region's) totals; `leaves` are a
/// region's areas (none for an area).
MapArea MapAreaOf(const AreaSummary& area, const std::vector<record::RegionPart>& leaves = {});

/// More numeric properties of the features matched to an area, by the
/// area's name: (property, value or null) in order.
using AreaProperties =
    std::map<std::string, std::vector<std::pair<std::string, std::optional<double>>>>;

/// Joins `areas` to `tracts`, adding `extra` to the matched features'
/// properties. false with `err` when two areas have the same tract id.
bool JoinTracts(const std::vector<MapArea>& areas, const TractPolygons& tracts, MapValue value,
                JoinedMap* out, std::string* err, const AreaProperties* extra = nullptr);
bool JoinTracts(const std::vector<AreaSummary>& areas, const TractPolygons& tracts, MapValue value,
                JoinedMap* out, std::string* err, const AreaProperties* extra = nullptr);

}  // namespace report
