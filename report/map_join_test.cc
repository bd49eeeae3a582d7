/*
 * Joins small hand-made areas to four fixed tracts and checks the unmatched lines, the GeoJSON
 * properties and the titles in the SVG. Area builds a summary from plain values and Tracts parses
 * the polygons, so the tests run through the real parser as well as both JoinTracts overloads.
 * Expected numbers are worked out by hand from the few values given.
 */
#include "report/map_join.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace report {
namespace {

AreaSummary Area(const std::string& name, int code, std::vector<double> values) {
  AreaSummary a;
  a.name = name;
  a.area.short_name = name;
  // The size is read before the values are moved into the series below.
  a.area.iterations = static_cast<int>(values.size());
  Scope totals;
  totals.commodities.push_back(MakeSeries(code, std::move(values)));
  a.scopes.push_back(std::move(totals));
  return a;
}

// One feature for each case: HILLS with a property to keep, LAKE as its neighbour, MESA with an id
// but no polygon, and a last one with neither id nor properties.
TractPolygons Tracts() {
  const std::string text = R"({"type":"FeatureCollection","features":[
    {"type":"Feature","properties":{"tract":"HILLS","keep":"x"},
     "geometry":{"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,1],[0,0]]]}},
    {"type":"Feature","properties":{"tract":"LAKE"},
     "geometry":{"type":"Polygon","coordinates":[[[1,0],[2,0],[2,1],[1,1],[1,0]]]}},
    {"type":"Feature","properties":{"tract":"MESA"},"geometry":null},
    {"type":"Feature","properties":null,"geometry":null}]})";
  TractPolygons t;
  std::string err;
  EXPECT_TRUE(ParseTractPolygons("T", text, "tract", &t, &err)) << err;
  return t;
}

TEST(MapJoinTest, PropertiesOfMatchedTractsAndTheLinesOfTheUnmatched) {
  // HILLS: copper 0, 0, 4, 8 (mean 3, p_none 0.5); MESA: gold only.
  const std::vector<AreaSummary> areas = {Area("HILLS", 1, {0, 0, 4, 8}),
                                          Area("MESA", 3, {2, 2, 2, 2}),
                                          Area("DESERT", 1, {1, 1, 1, 1})};
  JoinedMap map;
  std::string err;
  ASSERT_TRUE(JoinTracts(areas, Tracts(), MapValue::kMean, &map, &err)) << err;
  // Features come first in file order, then the areas that found none. MESA is matched, yet
  // reported for its missing polygon.
  EXPECT_EQ(
      (std::vector<std::string>{
          "FEATURE 2 (ID \"LAKE\") HAS NO AREA", "AREA MESA: FEATURE 3 HAS NO POLYGON",
          "FEATURE 4 (NO ID) HAS NO AREA", "AREA DESERT (TRACT ID \"DESERT\") HAS NO FEATURE"}),
      map.unmatched);
  const nlohmann::json doc = nlohmann::json::parse(map.geojson);
  ASSERT_EQ(4u, doc["features"].size());
  const nlohmann::json& hills = doc["features"][0]["properties"];
  EXPECT_EQ("x", hills["keep"]);
  EXPECT_EQ("HILLS", hills["keston_area"]);
  EXPECT_EQ(3.0, hills["c1_mean"]);
  EXPECT_EQ(0.5, hills["c1_p_none"]);
  // Sorted 0 0 4 8: at least with 0.95 is rank ceil(0.05 x 4) = 1, with
  // 0.5 rank 2, with 0.05 rank ceil(0.95 x 4) = 4.
  EXPECT_EQ(0.0, hills["c1_at_least_95"]);
  EXPECT_EQ(0.0, hills["c1_at_least_50"]);
  EXPECT_EQ(8.0, hills["c1_at_least_05"]);
  // One degree by one degree at the equator, on the sphere.
  EXPECT_NEAR(12363.718145180046, hills["area_km2"].get<double>(), 1e-6);
  EXPECT_NEAR(3.0 / 12363.718145180046 * 1000, hills["c1_mean_per_1000km2"].get<double>(), 1e-15);
  EXPECT_TRUE(doc["features"][1]["properties"]["keston_area"].is_null());
  // Without a polygon the mean is still written, but there is no surface for a density.
  EXPECT_EQ(2.0, doc["features"][2]["properties"]["c3_mean"]);
  EXPECT_TRUE(doc["features"][2]["properties"]["c3_mean_per_1000km2"].is_null());
  // The input had null here; the join puts an object in its place to hold its own properties.
  EXPECT_TRUE(doc["features"][3]["properties"].is_object());
  // A map per commodity of the areas, copper then gold.
  ASSERT_EQ(2u, map.maps.size());
  EXPECT_EQ(1, map.maps[0].code);
  EXPECT_EQ(3, map.maps[1].code);
  // On the gold map HILLS holds 0 gold: drawn in the first class, not hatched.
  EXPECT_NE(std::string::npos, map.maps[1].svg.find("<title>HILLS: mean 0 t"));
  // No area has LAKE's id, so it is drawn without a value rather than as 0.
  EXPECT_NE(std::string::npos, map.maps[1].svg.find("<title>LAKE: no results</title>"));
}

TEST(MapJoinTest, AnAreaIsMatchedByItsTractIdBeforeItsShortName) {
  // T9 matches no feature by its name, so a join on LAKE can come from the tract id alone.
  AreaSummary lake = Area("T9", 1, {1, 3});
  lake.area.tract_id = "LAKE";
  EXPECT_EQ("LAKE", TractIdOf(lake));
  EXPECT_EQ("HILLS", TractIdOf(Area("HILLS", 1, {1})));
  JoinedMap map;
  std::string err;
  ASSERT_TRUE(JoinTracts({lake}, Tracts(), MapValue::kMean, &map, &err)) << err;
  const nlohmann::json doc = nlohmann::json::parse(map.geojson);
  EXPECT_EQ("T9", doc["features"][1]["properties"]["keston_area"]);
  // The mean of 1 and 3.
  EXPECT_EQ(2.0, doc["features"][1]["properties"]["c1_mean"]);
  EXPECT_TRUE(doc["features"][0]["properties"]["keston_area"].is_null());
}

TEST(MapJoinTest, TwoAreasOfOneTractAreRefused) {
  // Neither has a tract id, so the equal short names serve as ids and collide, whatever the
  // amounts.
  std::vector<AreaSummary> areas = {Area("HILLS", 1, {1}), Area("HILLS", 1, {2})};
  JoinedMap map;
  std::string err;
  EXPECT_FALSE(JoinTracts(areas, Tracts(), MapValue::kMean, &map, &err));
  EXPECT_EQ("AREAS HILLS AND HILLS HAVE THE SAME TRACT ID \"HILLS\"", err);
}

// A region is matched by the tract ids of its areas (the short name where an
// area has none): each of its features shows the region's results, its
// density over the area of all of them (HILLS and LAKE have the same area by
// symmetry about the meridian 1).
TEST(MapJoinTest, ARegionIsMatchedByTheTractIdsOfItsAreas) {
  // The second leaf goes by LAKE, not by L9; the third has no feature and must be reported even
  // though the region is matched.
  const std::vector<record::RegionPart> leaves = {
      {"HILLS", "t1", "", record::RecordKind::kArea, "", 1},
      {"L9", "t2", "LAKE", record::RecordKind::kArea, "", 2},
      {"GONE", "t3", "", record::RecordKind::kArea, "", 2}};
  const MapArea region = MapAreaOf(Area("R", 1, {2, 6}), leaves);
  EXPECT_EQ((std::vector<std::string>{"HILLS", "LAKE", "GONE"}), region.ids);
  JoinedMap map;
  std::string err;
  // The vector type is spelled out to choose the overload on MapArea, which keeps the region's
  // ids.
  ASSERT_TRUE(JoinTracts(std::vector<MapArea>{region}, Tracts(), MapValue::kDensity, &map, &err))
      << err;
  EXPECT_EQ((std::vector<std::string>{"FEATURE 3 (ID \"MESA\") HAS NO AREA",
                                      "FEATURE 4 (NO ID) HAS NO AREA",
                                      "AREA R (TRACT ID \"GONE\") HAS NO FEATURE"}),
            map.unmatched);
  const nlohmann::json doc = nlohmann::json::parse(map.geojson);
  for (int k : {0, 1}) {
    const nlohmann::json& p = doc["features"][k]["properties"];
    EXPECT_EQ("R", p["keston_area"]) << k;
    // The mean of 2 and 6, shown in full on both features and not shared out between them.
    EXPECT_EQ(4.0, p["c1_mean"]) << k;
    // Divided by both surfaces together: 4 t on about 24,727 km2 give about 0.162 per 1,000 km2.
    EXPECT_NEAR(4.0 / (2 * 12363.718145180046) * 1000, p["c1_mean_per_1000km2"].get<double>(),
                1e-15)
        << k;
  }
}

}  // namespace
}  // namespace report
