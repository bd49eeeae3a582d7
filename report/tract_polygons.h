#pragma once
// Tract polygons from a GeoJSON file (RFC 7946), the user's map of the
// permissive tracts, matched to areas by a property of each feature.
//
// Accepted: a FeatureCollection of Features whose geometry is a Polygon, a
// MultiPolygon or null (a tract drawn without a polygon), positions in WGS 84
// longitude and latitude (degrees; further coordinates such as an altitude
// are ignored), rings closed and of four positions or more, holes after
// their outer ring. The file is untrusted: anything else is refused with one
// line that names the file, the feature (1-based, in file order) and what is
// wrong:
//   - not JSON (with the byte offset), not a FeatureCollection, a feature
//     that is not a Feature;
//   - a geometry other than Polygon and MultiPolygon;
//   - a ring not closed or of fewer than 4 positions, a position that is not
//     two numbers or more;
//   - a longitude outside -180..180 or a latitude outside -90..90;
//   - an edge whose longitude steps by more than 180 degrees: it crosses the
//     antimeridian, which this version does not support;
//   - a "crs" member that names anything but WGS 84 longitude/latitude
//     (CRS84 or EPSG:4326, the forms older GeoJSON files carry);
//   - two features with the same id.
// The id is the property `id_property` compared as text: a string as it is,
// a number in its shortest JSON form (17 and 17.0 are both "17"). A feature
// without that property, or whose property is null, has no id and is listed
// by the join rather than refused; a property of another type is refused.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/sphere_area.h"

namespace report {

struct TractFeature {
  int index = 0;                  ///< 1-based position in the file
  std::optional<std::string> id;  ///< absent: no such property, or null
  bool has_geometry = false;      ///< false for a null geometry
  std::vector<Polygon> polygons;  ///< one for a Polygon, several for a MultiPolygon
  double area_km2 = 0.0;
  std::string json;  ///< the feature as read, compact, for writing it back out
};

struct TractPolygons {
  std::vector<TractFeature> features;
};

/// Reads the GeoJSON text `contents` of the file `name`. false with the one
/// line in `err` as described above.
bool ParseTractPolygons(const std::string& name, std::string_view contents,
                        const std::string& id_property, TractPolygons* out, std::string* err);

}  // namespace report
