// The shipped example region examples/tracts.geojson: the tracts of
// examples/tracts.csv with a MultiPolygon, a hole, a tract without a polygon
// and a polygon without a tract, each with the area it must have.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "report/tract_polygons.h"

namespace {

TEST(ExampleTractsTest, TheExampleRegionReadsWithItsAreas) {
  std::ifstream in(std::string(KESTON_SOURCE_DIR) + "/examples/tracts.geojson");
  std::stringstream text;
  text << in.rdbuf();
  report::TractPolygons tracts;
  std::string err;
  ASSERT_TRUE(report::ParseTractPolygons("tracts.geojson", text.str(), "tract_id", &tracts, &err))
      << err;
  // Worked out with Python: every part is a cell between two latitudes, of
  // area R^2 (width in radians) (sin b - sin a), R = 6371.0088 km.
  const struct {
    const char* id;
    bool polygon;
    double km2;
  } expected[] = {{"NORTH", true, 16390.733733098932},
                  {"SOUTH", true, 13556.1843017989},
                  {"EAST", false, 0.0},
                  {"WEST", true, 31107.259556206016},
                  {"RESERVE", true, 15641.776774060143}};
  ASSERT_EQ(std::size(expected), tracts.features.size());
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const report::TractFeature& f = tracts.features[i];
    EXPECT_EQ(expected[i].id, f.id.value_or(""));
    EXPECT_EQ(expected[i].polygon, f.has_geometry) << expected[i].id;
    EXPECT_NEAR(expected[i].km2, f.area_km2, 1e-6) << expected[i].id;
  }
}

}  // namespace
