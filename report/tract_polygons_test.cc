/*
 * Checks the sphere area functions against areas computed outside the program, then feeds
 * ParseTractPolygons small GeoJSON texts built in memory. Collection, Feature and PolygonOf nest
 * into one another to make such a text from raw JSON pieces, so a test spells out little more than
 * the part it is about. The parser tests cover accepted features, number ids, refusals with their
 * exact message and accepted names of the reference system. Each parse gets its own TractPolygons
 * and error string, so no result depends on an earlier one.
 */
#include "report/tract_polygons.h"

#include <gtest/gtest.h>

#include <string>

namespace report {
namespace {

// Expected areas worked out independently with Python (math module):
// a cell between latitudes a and b, w degrees wide, is
// R² (w pi/180) (sin b - sin a); the triangle by a midpoint sum of
// R² cos(lat) d(lat) d(lon) over two million strips.
constexpr double kEquatorCell = 12363.718145180046;     // 0..1 E, 0..1 N
// As wide and high in degrees as the equator cell but about half its area, because sin 61 - sin 60
// is 0.00859 where sin 1 - sin 0 is 0.01745. A formula that ignored latitude would fail here.
constexpr double kCell60 = 6088.417933464338;           // 0..1 E, 60..61 N
// About 1119168.5 for the square less 68025.3 for the hole.
constexpr double kSquareWithHole = 1051143.2220881777;  // 0..10 E, 20..30 N less 2..4 E, 22..25 N
// The sloped edge is straight in longitude and latitude, not a great circle: the width shrinks
// evenly from 10 degrees at the equator to 0 at 40 N.
constexpr double kTriangle = 2374049.5742791127;        // (0,0) (10,0) (0,40)

// Several features must be joined with commas by the caller.
std::string Collection(const std::string& features) {
  return R"({"type":"FeatureCollection","features":[)" + features + "]}";
}

// The id is pasted in as raw JSON, so a string id needs its own quotes, while 17, null and true go
// in bare.
std::string Feature(const std::string& id, const std::string& geometry) {
  return R"({"type":"Feature","properties":{"tract":)" + id + R"(},"geometry":)" + geometry + "}";
}

// Takes the rings as raw JSON, outer ring first, separated by commas.
std::string PolygonOf(const std::string& rings) {
  return R"({"type":"Polygon","coordinates":[)" + rings + "]}";
}

constexpr const char* kCellCcw = "[[0,0],[1,0],[1,1],[0,1],[0,0]]";
// The same cell walked the other way, up the west edge first.
constexpr const char* kCellCw = "[[0,0],[0,1],[1,1],[1,0],[0,0]]";

// Both windings of the outer ring share one expected value, and so do holes wound with or against
// it, so the area must not depend on direction.
TEST(SphereAreaTest, CellsHolesTrianglesAndBothOrientations) {
  struct Case {
    const char* what;
    std::vector<Polygon> polygons;
    double expected;
  } cases[] = {
      {"equator cell", {{{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}}}, kEquatorCell},
      {"equator cell clockwise", {{{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}}}, kEquatorCell},
      {"cell at 60 N", {{{{0, 60}, {1, 60}, {1, 61}, {0, 61}, {0, 60}}}}, kCell60},
      {"square with a hole wound the same way",
       {{{{0, 20}, {10, 20}, {10, 30}, {0, 30}, {0, 20}},
         {{2, 22}, {4, 22}, {4, 25}, {2, 25}, {2, 22}}}},
       kSquareWithHole},
      {"square with a hole wound the other way",
       {{{{0, 20}, {0, 30}, {10, 30}, {10, 20}, {0, 20}},
         {{2, 22}, {4, 22}, {4, 25}, {2, 25}, {2, 22}}}},
       kSquareWithHole},
      {"triangle with a sloped edge", {{{{0, 0}, {10, 0}, {0, 40}, {0, 0}}}}, kTriangle},
      {"two cells",
       {{{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
        {{{0, 60}, {1, 60}, {1, 61}, {0, 61}, {0, 60}}}},
       kEquatorCell + kCell60},
  };
  // The tolerance is relative, since the areas differ by a factor of several hundred; for the
  // equator cell it is about 0.00001 square km.
  for (const Case& c : cases) {
    EXPECT_NEAR(c.expected, MultiPolygonArea(c.polygons), c.expected * 1e-9) << c.what;
  }
  // Only the single-ring function keeps the sign: positive for counterclockwise, negative for
  // clockwise.
  EXPECT_GT(SignedRingArea({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}), 0.0);
  EXPECT_LT(SignedRingArea({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}), 0.0);
}

TEST(TractPolygonsTest, ReadsPolygonsMultiPolygonsNullGeometryAndIds) {
  // Five features: a string id with a clockwise ring, a whole-number id with two polygons, a
  // fractional id with null geometry, a null id, and no id property at all.
  const std::string text = Collection(
      Feature(R"("A1")", PolygonOf(std::string(kCellCw))) + "," +
      Feature("17", R"({"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,1],[0,0]]],)"
                    R"([[[0,60],[1,60],[1,61],[0,61],[0,60]]]]})") +
      "," + Feature("17.5", "null") + "," + Feature("null", PolygonOf(kCellCcw)) + "," +
      R"({"type":"Feature","properties":{},"geometry":null})");
  TractPolygons tracts;
  std::string err;
  ASSERT_TRUE(ParseTractPolygons("T.geojson", text, "tract", &tracts, &err)) << err;
  // Stops the test on a wrong count, as the lines below index up to f[4].
  ASSERT_EQ(5u, tracts.features.size());
  const auto& f = tracts.features;
  EXPECT_EQ("A1", f[0].id.value());
  // The ring is clockwise, so this also shows that the parser's area comes out positive.
  EXPECT_NEAR(kEquatorCell, f[0].area_km2, 1e-5);
  EXPECT_EQ("17", f[1].id.value());
  EXPECT_EQ(2u, f[1].polygons.size());
  EXPECT_NEAR(kEquatorCell + kCell60, f[1].area_km2, 1e-5);
  EXPECT_EQ("17.5", f[2].id.value());
  EXPECT_FALSE(f[2].has_geometry);
  // An exact comparison holds because no area is computed for a null geometry and the field keeps
  // its initial 0.
  EXPECT_EQ(0.0, f[2].area_km2);
  // Two features in a row without an id are accepted: a missing id is not a duplicate.
  EXPECT_FALSE(f[3].id.has_value());
  EXPECT_FALSE(f[4].id.has_value());
  EXPECT_EQ(5, f[4].index);
  // The feature is kept whole for writing it back out.
  EXPECT_NE(std::string::npos, f[0].json.find(R"("tract":"A1")"));
}

// The rows reach each branch of the number conversion: 17 is read as unsigned, -3 as signed, and
// 17.0, 0.25 and 1E3 as doubles.
TEST(TractPolygonsTest, NumberIdsInTheirShortestForm) {
  const struct {
    const char* json;
    const char* id;
  } cases[] = {{"17", "17"}, {"17.0", "17"}, {"-3", "-3"}, {"0.25", "0.25"}, {"1E3", "1000"}};
  for (const auto& c : cases) {
    TractPolygons tracts;
    std::string err;
    // Ends the test on a refusal, since features[0] would not exist.
    ASSERT_TRUE(
        ParseTractPolygons("T", Collection(Feature(c.json, "null")), "tract", &tracts, &err))
        << err;
    EXPECT_EQ(c.id, tracts.features[0].id.value()) << c.json;
  }
}

TEST(TractPolygonsTest, RefusesBadInputWithOneLine) {
  const std::string cell = PolygonOf(kCellCcw);
  // Each row pairs a text with its whole message. The first text is 8 bytes long and ends too
  // early, so the offset is 8; in the second the stray x stands at offset 8. In the third,
  // 777e777777 is too large for a double and is refused before the leftover e7 matters. The last
  // is well-formed JSON, 100 levels deep, so only the nesting limit can refuse it.
  const struct {
    std::string text;
    const char* line;
  } cases[] = {
      {"{\"type\":", "T: NOT JSON (AT BYTE 8)"},
      {"{\"type\" x}", "T: NOT JSON (AT BYTE 8)"},
      {"[777e777777e7", "T: NOT JSON (A NUMBER OUT OF RANGE)"},
      {R"({"type":"Feature","geometry":null})", "T: NOT A GEOJSON FEATURECOLLECTION"},
      {"[1,2]", "T: NOT A GEOJSON FEATURECOLLECTION"},
      {Collection(R"({"type":"Point"})"), "T: FEATURE 1: IS NOT A FEATURE"},
      {Collection(R"({"type":"Feature","properties":{"tract":"a"}})"),
       "T: FEATURE 1: HAS NO GEOMETRY MEMBER"},
      {Collection(Feature("1", R"({"type":"Point","coordinates":[1,2]})")),
       "T: FEATURE 1: GEOMETRY Point IS NOT A POLYGON OR MULTIPOLYGON"},
      {Collection(Feature("1", PolygonOf("[[0,0],[1,0],[1,1],[0,0.5]]"))),
       "T: FEATURE 1: RING 1 IS NOT CLOSED"},
      {Collection(Feature("1", PolygonOf("[[0,0],[1,0],[0,0]]"))),
       "T: FEATURE 1: RING 1 HAS FEWER THAN 4 POSITIONS"},
      {Collection(Feature("1", PolygonOf(std::string(kCellCcw) + ",[[0,0],[1,0],[0,0]]"))),
       "T: FEATURE 1: RING 2 HAS FEWER THAN 4 POSITIONS"},
      {Collection(Feature("1", R"({"type":"MultiPolygon","coordinates":[[)" +
                                   std::string(kCellCcw) + "],[[[0,0],[1,0],[1,1],[0,1]]]]}")),
       "T: FEATURE 1: RING 1 OF POLYGON 2 IS NOT CLOSED"},
      {Collection(Feature("1", PolygonOf("[[0,0],[1,0],[\"1\",1],[0,0]]"))),
       "T: FEATURE 1: RING 1 HAS A POSITION THAT IS NOT TWO NUMBERS"},
      {Collection(Feature("1", PolygonOf("[[0,0],[181,0],[1,1],[0,0]]"))),
       "T: FEATURE 1: RING 1 HAS A POSITION OUTSIDE LONGITUDE -180 TO 180, LATITUDE -90 TO 90"},
      {Collection(Feature("1", PolygonOf("[[0,0],[1,0],[1,90.5],[0,0]]"))),
       "T: FEATURE 1: RING 1 HAS A POSITION OUTSIDE LONGITUDE -180 TO 180, LATITUDE -90 TO 90"},
      {Collection(Feature("1", PolygonOf("[[179,0],[-179,0],[-179,1],[179,0]]"))),
       "T: FEATURE 1: RING 1 CROSSES THE ANTIMERIDIAN (A STEP OF MORE THAN 180 DEGREES IN "
       "LONGITUDE), WHICH IS NOT SUPPORTED"},
      {R"({"type":"FeatureCollection","crs":{"type":"name","properties":{"name":"EPSG:3857"}},)"
       R"("features":[]})",
       "T: CRS IS NOT WGS 84 LONGITUDE/LATITUDE"},
      {Collection(Feature("\"a\"", cell) + "," + Feature("\"a\"", "null")),
       "T: FEATURE 2: HAS THE SAME tract AS AN EARLIER FEATURE"},
      {Collection(Feature("17", cell) + "," + Feature("\"17\"", "null")),
       "T: FEATURE 2: HAS THE SAME tract AS AN EARLIER FEATURE"},
      {Collection(Feature("1", PolygonOf("[[0,0],[1,0],[1,1],[0,0]],[[0,0],[2,0],[2,2],[0,0]]"))),
       "T: FEATURE 1: POLYGON HAS HOLES LARGER THAN ITS OUTER RING"},
      {Collection(Feature("1", R"({"type":"Polygon","coordinates":[]})")),
       "T: FEATURE 1: POLYGON HAS NO RINGS"},
      {Collection(Feature("true", cell)),
       "T: FEATURE 1: PROPERTY tract IS NOT A STRING OR A NUMBER"},
      {std::string(100, '[') + std::string(100, ']'), "T: NESTED MORE THAN 64 LEVELS DEEP"},
  };
  for (const auto& c : cases) {
    TractPolygons tracts;
    std::string err;
    EXPECT_FALSE(ParseTractPolygons("T", c.text, "tract", &tracts, &err)) << c.text;
    // Compares the complete line, so a change to a message's wording or prefix must be made here
    // too.
    EXPECT_EQ(c.line, err) << c.text;
  }
}

TEST(TractPolygonsTest, AcceptsTheWgs84NamesOfOlderFiles) {
  for (const char* name : {"urn:ogc:def:crs:OGC:1.3:CRS84", "EPSG:4326"}) {
    // The feature list is empty, so the crs member alone decides the outcome.
    const std::string text = R"({"type":"FeatureCollection","crs":{"type":"name","properties":)"
                             R"({"name":")" +
                             std::string(name) + R"("}},"features":[]})";
    TractPolygons tracts;
    std::string err;
    EXPECT_TRUE(ParseTractPolygons("T", text, "tract", &tracts, &err)) << name << err;
  }
}

}  // namespace
}  // namespace report
