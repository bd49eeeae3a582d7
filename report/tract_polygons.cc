/*
 * Turns GeoJSON text into a list of tract features with polygons, ids and areas, or stops at the
 * first fault with one line of explanation. ParseTractPolygons counts the nesting on the raw text,
 * then runs the JSON parser, then checks the collection, and last reads the features one by one.
 * For each feature a FeatureReader carries the message prefix and the caller's error string down
 * through geometry, polygon and ring. Each level returns false as soon as the one below it does,
 * so the innermost message is the one the caller sees.
 */
#include "report/tract_polygons.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

namespace report {
namespace {

using Json = nlohmann::json;

// Deeper documents are refused before parsing: writing a feature back out
// recurses once per level.
constexpr int kMaxDepth = 64;

// Counts brackets without building anything, so it can run before the parser, which is left to
// find brackets that do not pair up. With a limit of 64, the 65th level open at once gives false.
bool NestingWithin(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        // Steps over the escaped character, so an escaped quote does not end the string and
        // brackets later in the text of that string stay uncounted.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

bool IsWgs84Name(const std::string& name) {
  return name == "urn:ogc:def:crs:OGC:1.3:CRS84" || name == "urn:ogc:def:crs:OGC::CRS84" ||
         name == "urn:ogc:def:crs:EPSG::4326" || name == "EPSG:4326";
}

// A "crs" member, where present, must name WGS 84 longitude/latitude.
bool CrsIsWgs84(const Json& object) {
  auto it = object.find("crs");
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_object()) return false;
  auto props = it->find("properties");
  if (props == it->end() || !props->is_object()) return false;
  auto name = props->find("name");
  return name != props->end() && name->is_string() && IsWgs84Name(name->get<std::string>());
}

std::string NumberText(const Json& value) {
  // Must come before the next test: is_number_integer is true for unsigned values too, and one
  // above the int64 range would come out negative.
  if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  char buf[32];
  // Writes the shortest text that reads back as the same double, so 17.0 gives 17. No terminating
  // null is added, hence the end pointer in the return.
  auto r = std::to_chars(buf, buf + sizeof buf, value.get<double>());
  return std::string(buf, r.ptr);
}

// Holds what a message needs while one feature is read; err belongs to the caller.
struct FeatureReader {
  std::string where;  // "NAME: FEATURE k"
  std::string* err;

  bool Fail(const std::string& what) {
    *err = where + ": " + what;
    return false;
  }

  // Expects an empty ring: a leftover position would take part in the step and closing checks.
  bool ReadRing(const Json& value, const std::string& ring_name, Ring* ring) {
    if (!value.is_array()) return Fail(ring_name + " IS NOT AN ARRAY OF POSITIONS");
    for (const Json& pos : value) {
      if (!pos.is_array() || pos.size() < 2 || !pos[0].is_number() || !pos[1].is_number()) {
        return Fail(ring_name + " HAS A POSITION THAT IS NOT TWO NUMBERS");
      }
      const double lon = pos[0].get<double>();
      const double lat = pos[1].get<double>();
      // Comes before the step test, so longitude 181 after 0 is reported as out of range and not
      // as a crossing.
      if (!(lon >= -180.0 && lon <= 180.0) || !(lat >= -90.0 && lat <= 90.0)) {
        return Fail(ring_name +
                    " HAS A POSITION OUTSIDE LONGITUDE -180 TO 180, LATITUDE -90 TO 90");
      }
      // From 179 to -179 the difference is 358, so the edge is refused; a step of exactly 180
      // passes.
      if (!ring->empty() && std::abs(lon - ring->back()[0]) > 180.0) {
        return Fail(ring_name +
                    " CROSSES THE ANTIMERIDIAN (A STEP OF MORE THAN 180 DEGREES IN LONGITUDE),"
                    " WHICH IS NOT SUPPORTED");
      }
      ring->push_back({lon, lat});
    }
    // The count goes first because front and back need a ring that is not empty. The closing test
    // is exact and sees longitude and latitude only, as further coordinates were not kept.
    if (ring->size() < 4) return Fail(ring_name + " HAS FEWER THAN 4 POSITIONS");
    if (ring->front() != ring->back()) return Fail(ring_name + " IS NOT CLOSED");
    return true;
  }

  // `number` is 0 for the one polygon of a Polygon, else its place in the
  // MultiPolygon.
  bool ReadPolygon(const Json& value, int number, Polygon* polygon) {
    const std::string label = number == 0 ? "POLYGON" : "POLYGON " + std::to_string(number);
    const std::string of = number == 0 ? "" : " OF " + label;
    // Refusing an empty array here guarantees the outer ring that front() takes below.
    if (!value.is_array() || value.empty()) return Fail(label + " HAS NO RINGS");
    for (std::size_t r = 0; r < value.size(); ++r) {
      Ring ring;
      if (!ReadRing(value[r], "RING " + std::to_string(r + 1) + of, &ring)) return false;
      polygon->push_back(std::move(ring));
    }
    // Holes lie inside their outer ring, so together they cannot be larger
    // (a margin for rounding where a hole fills the whole polygon).
    const double outer = std::abs(SignedRingArea(polygon->front()));
    // The holes are taken off the outer ring, so the area turns negative when they outweigh it: an
    // outer ring of about 0.5 square degrees with a hole of about 2 gives about -1.5, far beyond
    // the margin.
    if (PolygonArea(*polygon) < -1e-9 * outer) {
      return Fail(label + " HAS HOLES LARGER THAN ITS OUTER RING");
    }
    return true;
  }

  bool ReadGeometry(const Json& geometry, TractFeature* f) {
    // A null geometry is a success that leaves has_geometry false and the area 0.
    if (geometry.is_null()) return true;
    if (!geometry.is_object()) return Fail("GEOMETRY IS NOT AN OBJECT");
    if (!CrsIsWgs84(geometry)) return Fail("GEOMETRY HAS A CRS OTHER THAN WGS 84");
    auto type = geometry.find("type");
    auto coords = geometry.find("coordinates");
    const std::string t =
        type != geometry.end() && type->is_string() ? type->get<std::string>() : "";
    if (t != "Polygon" && t != "MultiPolygon") {
      return Fail("GEOMETRY " + (t.empty() ? std::string("WITHOUT A TYPE") : t) +
                  " IS NOT A POLYGON OR MULTIPOLYGON");
    }
    if (coords == geometry.end() || !coords->is_array()) return Fail("GEOMETRY HAS NO COORDINATES");
    // Set before the polygons are read, so a MultiPolygon with an empty array has a geometry but
    // no polygons.
    f->has_geometry = true;
    if (t == "Polygon") {
      Polygon p;
      if (!ReadPolygon(*coords, 0, &p)) return false;
      f->polygons.push_back(std::move(p));
    } else {
      for (std::size_t k = 0; k < coords->size(); ++k) {
        Polygon p;
        if (!ReadPolygon((*coords)[k], static_cast<int>(k + 1), &p)) return false;
        f->polygons.push_back(std::move(p));
      }
    }
    f->area_km2 = MultiPolygonArea(f->polygons);
    return true;
  }
};

}  // namespace

bool ParseTractPolygons(const std::string& name, std::string_view contents,
                        const std::string& id_property, TractPolygons* out, std::string* err) {
  // A refusal before the feature loop leaves this list empty, but one at feature 3 leaves features
  // 1 and 2 in it, so only a true result means the list is complete.
  out->features.clear();
  if (!NestingWithin(contents, kMaxDepth)) {
    *err = name + ": NESTED MORE THAN " + std::to_string(kMaxDepth) + " LEVELS DEEP";
    return false;
  }
  Json doc;
  try {
    doc = Json::parse(contents.begin(), contents.end());
  } catch (const Json::parse_error& e) {
    // The parser counts from 1; the line gives the offset from the file's start.
    *err = name + ": NOT JSON (AT BYTE " + std::to_string(e.byte > 0 ? e.byte - 1 : 0) + ")";
    return false;
  } catch (const Json::out_of_range&) {
    *err = name + ": NOT JSON (A NUMBER OUT OF RANGE)";
    return false;
  }
  auto type = doc.is_object() ? doc.find("type") : doc.end();
  auto features = doc.is_object() ? doc.find("features") : doc.end();
  // The order matters: an iterator is dereferenced only after it is known not to be the end.
  if (!doc.is_object() || type == doc.end() || *type != "FeatureCollection" ||
      features == doc.end() || !features->is_array()) {
    *err = name + ": NOT A GEOJSON FEATURECOLLECTION";
    return false;
  }
  if (!CrsIsWgs84(doc)) {
    *err = name + ": CRS IS NOT WGS 84 LONGITUDE/LATITUDE";
    return false;
  }
  // Holds ids as text, so the number 17 and the string "17" clash. Features without an id are not
  // entered, so several may lack one.
  std::set<std::string> ids;
  for (std::size_t k = 0; k < features->size(); ++k) {
    const Json& item = (*features)[k];
    TractFeature f;
    f.index = static_cast<int>(k + 1);
    FeatureReader reader{name + ": FEATURE " + std::to_string(f.index), err};
    // value() throws on anything but an object, so is_object has to be asked first. A missing type
    // yields null, which differs from "Feature".
    if (!item.is_object() || item.value("type", Json()) != "Feature") {
      return reader.Fail("IS NOT A FEATURE");
    }
    if (!CrsIsWgs84(item)) return reader.Fail("HAS A CRS OTHER THAN WGS 84");
    auto geometry = item.find("geometry");
    if (geometry == item.end()) return reader.Fail("HAS NO GEOMETRY MEMBER");
    if (!reader.ReadGeometry(*geometry, &f)) return false;
    auto props = item.find("properties");
    if (props != item.end() && props->is_object()) {
      auto id = props->find(id_property);
      if (id != props->end() && !id->is_null()) {
        if (id->is_string()) {
          f.id = id->get<std::string>();
        } else if (id->is_number()) {
          f.id = NumberText(*id);
        } else {
          return reader.Fail("PROPERTY " + id_property + " IS NOT A STRING OR A NUMBER");
        }
        if (!ids.insert(*f.id).second) {
          return reader.Fail("HAS THE SAME " + id_property + " AS AN EARLIER FEATURE");
        }
      }
    }
    // Taken from the parsed item and not from f, so it keeps the other properties and any
    // altitudes that the polygons dropped.
    f.json = item.dump();
    out->features.push_back(std::move(f));
  }
  return true;
}

}  // namespace report
