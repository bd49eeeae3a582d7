/*
 * Matches areas to polygon features by the text of their ids and turns the result into GeoJSON,
 * lines about what found no partner, and one choropleth per commodity. The overload on summaries
 * converts them with MapAreaOf and hands over to the one on MapArea, which indexes the ids, adds
 * up the regions' surfaces, writes the features and then draws the maps from the area remembered
 * for each feature. Its lookup tables point into the caller's areas, which must stay unchanged
 * during the call.
 */
#include "report/map_join.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "common/tables.h"
#include "report/number_form.h"
#include "report/tract_map.h"

namespace report {
namespace {

using Json = nlohmann::json;

// Runs parallel to Summary::at_least: same order, and no more than five levels there. Index 2 is
// the 50 that kAtLeast50 draws.
constexpr const char* kLevelNames[] = {"95", "90", "50", "10", "05"};

// An id for a line on a terminal: printable ASCII as it is, every other byte
// as \xNN, so that a text from the user's files cannot steer the terminal.
std::string Shown(const std::string& text) {
  static const char* kHex = "0123456789abcdef";
  std::string out = "\"";
  // Unsigned, so that a byte from 0x80 up gives a digit index of 0 to 15 and not a negative one.
  for (unsigned char c : text) {
    // Quote and backslash are escaped as well (\x22, \x5c), so the closing quote and the escapes
    // cannot be mistaken for text of the id.
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out + "\"";
}

// Null when the area has no amount of the commodity; otherwise a pointer into the area's own
// totals.
const Summary* Find(const MapArea& area, int code) {
  for (const auto& [c, summary] : area.totals)
    if (c == code) return &summary;
  return nullptr;
}

// Tons per 1,000 km2: 3 t on 1,500 km2 give 2. The surface must be above 0, which both callers
// test first.
double Density(double amount, double area_km2) { return amount / area_km2 * 1000.0; }

}  // namespace

std::string TractIdOf(const std::string& short_name, const std::string& tract_id) {
  return tract_id.empty() ? short_name : tract_id;
}

std::string TractIdOf(const AreaSummary& area) { return TractIdOf(area.name, area.area.tract_id); }

MapArea MapAreaOf(const AreaSummary& area, const std::vector<record::RegionPart>& leaves) {
  MapArea m;
  m.name = area.name;
  // Having leaves is what makes a region; its own tract id is then not used for matching.
  m.region = !leaves.empty();
  if (m.region) {
    for (const record::RegionPart& l : leaves) m.ids.push_back(TractIdOf(l.short_name, l.tract_id));
  } else {
    m.ids.push_back(TractIdOf(area));
  }
  for (const CommoditySeries& c : area.totals().commodities)
    m.totals.emplace_back(c.code, c.summary);
  return m;
}

bool JoinTracts(const std::vector<AreaSummary>& areas, const TractPolygons& tracts, MapValue value,
                JoinedMap* out, std::string* err, const AreaProperties* extra) {
  std::vector<MapArea> joined;
  for (const AreaSummary& a : areas) joined.push_back(MapAreaOf(a));
  return JoinTracts(joined, tracts, value, out, err, extra);
}

bool JoinTracts(const std::vector<MapArea>& areas, const TractPolygons& tracts, MapValue value,
                JoinedMap* out, std::string* err, const AreaProperties* extra) {
  *out = JoinedMap{};
  std::map<std::string, const MapArea*> by_id;
  std::set<int> codes;
  for (const MapArea& a : areas) {
    for (const std::string& id : a.ids) {
      // emplace keeps the first holder of an id, so the message can name both. An id repeated
      // within one region is refused in the same way. The output was reset above and stays empty
      // on failure.
      auto [it, fresh] = by_id.emplace(id, &a);
      if (!fresh) {
        *err =
            "AREAS " + it->second->name + " AND " + a.name + " HAVE THE SAME TRACT ID " + Shown(id);
        return false;
      }
    }
    for (const auto& [code, summary] : a.totals) codes.insert(code);
  }

  // A region's density is over the area of all its features.
  std::map<const MapArea*, double> region_km2;
  // Has to be complete before the features are written, since a region's first feature already
  // needs the surface of all of them.
  for (const TractFeature& f : tracts.features) {
    if (!f.id) continue;
    const auto it = by_id.find(*f.id);
    if (it != by_id.end() && it->second->region) region_km2[it->second] += f.area_km2;
  }
  const auto km2 = [&](const MapArea* a, const TractFeature& f) {
    return a->region ? region_km2[a] : f.area_km2;
  };

  std::set<std::string> matched;
  std::string features;
  // The area of each feature by its position, filled in this pass and read again when the maps are
  // drawn.
  std::vector<const MapArea*> area_of(tracts.features.size(), nullptr);
  for (std::size_t k = 0; k < tracts.features.size(); ++k) {
    const TractFeature& f = tracts.features[k];
    Json feature = Json::parse(f.json);
    Json& props = feature["properties"];
    // GeoJSON allows null properties; an object is needed to hold the keys set below. Existing
    // keys are kept unless one has the same name.
    if (!props.is_object()) props = Json::object();
    props["area_km2"] = f.area_km2;
    const MapArea* area = nullptr;
    if (f.id) {
      auto it = by_id.find(*f.id);
      if (it != by_id.end()) area = it->second;
    }
    if (area == nullptr) {
      out->unmatched.push_back("FEATURE " + std::to_string(f.index) +
                               (f.id ? " (ID " + Shown(*f.id) + ")" : std::string(" (NO ID)")) +
                               " HAS NO AREA");
      props["keston_area"] = nullptr;
    } else {
      matched.insert(*f.id);
      area_of[k] = area;
      props["keston_area"] = area->name;
      // Such a feature still gets its results as properties; the line tells that the map cannot
      // show it.
      if (!f.has_geometry) {
        out->unmatched.push_back("AREA " + area->name + ": FEATURE " + std::to_string(f.index) +
                                 " HAS NO POLYGON");
      }
      for (const auto& [code, summary] : area->totals) {
        const std::string p = "c" + std::to_string(code) + "_";
        props[p + "mean"] = summary.mean;
        for (std::size_t l = 0; l < summary.at_least.size(); ++l) {
          props[p + "at_least_" + kLevelNames[l]] = summary.at_least[l].amount;
        }
        props[p + "p_none"] = summary.p_none;
        // A surface of 0 has no density: null is written instead of a division by zero.
        if (km2(area, f) > 0) {
          props[p + "mean_per_1000km2"] = Density(summary.mean, km2(area, f));
        } else {
          props[p + "mean_per_1000km2"] = nullptr;
        }
      }
      // Looked up by the area's name, not its tract id, and written last, so an extra property
      // replaces one of the same name.
      if (extra != nullptr) {
        const auto more = extra->find(area->name);
        if (more != extra->end()) {
          for (const auto& [key, v] : more->second) {
            if (v) {
              props[key] = *v;
            } else {
              props[key] = nullptr;
            }
          }
        }
      }
    }
    features += (features.empty() ? "\n" : ",\n") + feature.dump();
  }
  // Each id is judged by itself, so a region found through one member still gets a line for every
  // member without a feature.
  for (const MapArea& a : areas) {
    for (const std::string& id : a.ids) {
      if (!matched.count(id)) {
        out->unmatched.push_back("AREA " + a.name + " (TRACT ID " + Shown(id) + ") HAS NO FEATURE");
      }
    }
  }
  out->geojson = "{\"type\":\"FeatureCollection\",\"features\":[" + features + "\n]}\n";

  for (int code : codes) {
    const std::string name(common::CommodityName(code));
    MapLegend legend;
    legend.unit = value == MapValue::kDensity ? "t per 1,000 km\u00B2" : "t";
    legend.value_name = value == MapValue::kMean        ? "mean"
                        : value == MapValue::kAtLeast50 ? "at least, with probability 0.5,"
                                                        : "mean per 1,000 km\u00B2";
    legend.title = name + ", " + legend.value_name;
    std::vector<MapTract> drawn;
    for (std::size_t k = 0; k < tracts.features.size(); ++k) {
      const TractFeature& f = tracts.features[k];
      MapTract t;
      t.label = f.id.value_or("");
      t.polygons = f.polygons;
      // A tract without an area keeps its value unset, which the map shows as no results, unlike
      // the 0 of an area without this commodity. A density without a surface stays unset too.
      const Summary* c = area_of[k] ? Find(*area_of[k], code) : nullptr;
      if (area_of[k] && !c) {
        // The area holds no amount of this commodity: 0 in every iteration.
        t.value = 0.0;
      } else if (c) {
        const Summary& s = *c;
        const double per = km2(area_of[k], f);
        if (value == MapValue::kMean) t.value = s.mean;
        if (value == MapValue::kAtLeast50) t.value = s.at_least[2].amount;
        if (value == MapValue::kDensity && per > 0) t.value = Density(s.mean, per);
        // The label is the feature's id, so the area is named where it differs, as for a region.
        if (area_of[k]->name != t.label) t.hover.push_back("area " + area_of[k]->name);
        t.hover.push_back("p_none " + Fixed(s.p_none, 3));
      }
      drawn.push_back(std::move(t));
    }
    out->maps.push_back({code, "Map of the tracts: " + legend.title, ChoroplethSvg(drawn, legend)});
  }
  return true;
}

}  // namespace report
