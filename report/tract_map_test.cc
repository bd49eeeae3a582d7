#include "report/tract_map.h"

#include <gtest/gtest.h>

#include <string>

namespace report {
namespace {

Polygon Cell(double lon, double lat, double size) {
  return {{{lon, lat}, {lon + size, lat}, {lon + size, lat + size}, {lon, lat + size}, {lon, lat}}};
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(TractMapTest, QuantileBreaksAndClasses) {
  // Ten values: the bounds are the values of ranks 2, 4, 6, 8 and 10.
  const std::vector<double> ten = {9, 1, 8, 2, 7, 3, 6, 4, 5, 10};
  EXPECT_EQ((std::vector<double>{2, 4, 6, 8, 10}), QuantileBreaks(ten));
  // Three values: ranks 1, 2, 2, 3, 3; equal bounds merge.
  EXPECT_EQ((std::vector<double>{1, 5, 7}), QuantileBreaks({7, 1, 5}));
  EXPECT_EQ((std::vector<double>{0}), QuantileBreaks({0, 0, 0}));
  EXPECT_TRUE(QuantileBreaks({}).empty());
  const std::vector<double> b = {2, 4, 6, 8, 10};
  const struct {
    double value;
    int cls;
  } cases[] = {{0, 0}, {2, 0}, {2.5, 1}, {4, 1}, {9, 4}, {10, 4}};
  for (const auto& c : cases) EXPECT_EQ(c.cls, ClassOf(c.value, b)) << c.value;
}

TEST(TractMapTest, SnappingKeepsSharedEdgesAndDropsRepeats) {
  // Two neighbours sharing the edge lon = 1.0000001 with vertices closer
  // than the grid: both snap the shared vertices to the same points.
  const Ring left = {{0, 0}, {1.0000001, 0}, {1.0000001, 0.5}, {1.0000001, 1}, {0, 1}, {0, 0}};
  const Ring right = {{1.0000001, 0}, {2, 0},           {2, 1},
                      {1.0000001, 1}, {1.0000001, 0.5}, {1.0000001, 0}};
  const double scale = 100;  // user units per degree: grid of 0.005 degrees
  const auto l = SnapRing(left, 0, 1, 1.0, scale);
  const auto r = SnapRing(right, 0, 1, 1.0, scale);
  // The midpoint of the shared edge lies on its line: dropped in both.
  ASSERT_EQ(4u, l.size());
  ASSERT_EQ(4u, r.size());
  EXPECT_EQ(l[1], r[0]);
  EXPECT_EQ(l[2], r[3]);
  EXPECT_EQ((std::array<long long, 2>{200, 200}), l[1]);  // y counts down from lat_max
  EXPECT_EQ((std::array<long long, 2>{200, 0}), l[2]);
  // A corner between two straight runs stays.
  const auto bend =
      SnapRing({{0, 0}, {0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0, 0}}, 0, 1, 1.0, scale);
  EXPECT_EQ(3u, bend.size());
  // A ring smaller than the grid collapses.
  EXPECT_TRUE(SnapRing({{0, 0}, {0.001, 0}, {0.001, 0.001}, {0, 0}}, 0, 1, 1.0, scale).empty());
}

TEST(TractMapTest, FilledHatchedLabelledAndEscaped) {
  std::vector<MapTract> tracts = {
      {"T1", {Cell(0, 0, 1)}, 10.0, {"p_none 0.5"}},
      {"T2", {Cell(1, 0, 1)}, 20.0, {}},
      {"<b>", {Cell(0, 1, 1)}, std::nullopt, {}},
      {"nowhere", {}, 5.0, {}},
  };
  // A hole in T2.
  tracts[1].polygons[0].push_back({{1.25, 0.25}, {1.75, 0.25}, {1.75, 0.75}, {1.25, 0.25}});
  const std::string svg = ChoroplethSvg(tracts, {"Copper, mean", "t", "mean"});
  EXPECT_EQ(1, Count(svg, "fill-rule=\"evenodd\""));
  EXPECT_EQ(3, Count(svg, "<path fill="));
  EXPECT_EQ(1, Count(svg, "<path fill=\"url(#no-results)\""));
  // Two values: classes bounded by 10 and 20, the first and second colours.
  EXPECT_EQ(1, Count(svg, "fill=\"#ffffcc\" d="));
  EXPECT_EQ(1, Count(svg, "fill=\"#a1dab4\" d="));
  EXPECT_NE(std::string::npos, svg.find(">10 to 10</text>"));
  EXPECT_NE(std::string::npos, svg.find(">over 10 to 20</text>"));
  EXPECT_NE(std::string::npos, svg.find("<title>T1: mean 10 t\np_none 0.5</title>"));
  EXPECT_NE(std::string::npos, svg.find("&lt;b&gt;: no results"));
  EXPECT_EQ(std::string::npos, svg.find("<b>"));
  EXPECT_EQ(std::string::npos, svg.find("nowhere"));
  // T2's path has its outer ring and its hole.
  const std::size_t at = svg.find("fill=\"#a1dab4\" d=\"") + 18;
  const std::string d = svg.substr(at, svg.find('"', at) - at);
  EXPECT_EQ(2, Count(d, "M")) << d;
  EXPECT_NE(std::string::npos, svg.find(">N</text>"));
  // 360 units per degree; a quarter of the width is 180 x 0.30888 km, and the
  // bar the nice length below it.
  EXPECT_NE(std::string::npos, svg.find(">50 km</text>"));
  EXPECT_NE(std::string::npos, svg.find("true to scale along 1\u00B0 N"));
  EXPECT_NE(std::string::npos, svg.find(">T1</text>"));
}

}  // namespace
}  // namespace report

namespace report {
namespace {

TEST(TractMapTest, ALabelSitsOnTheTractNotInItsHole) {
  // A 10 x 10 degree square with a hole over its middle third of longitudes
  // and latitudes: the label's line passes through the hole, so it goes on
  // the wider stretch beside it (left and right are equal: the first).
  Polygon square = Cell(0, 0, 9);
  square.push_back({{3, 3}, {6, 3}, {6, 6}, {3, 6}, {3, 3}});
  const std::string svg = ChoroplethSvg({{"HOLED", {square}, 1.0, {}}}, {"X", "t", "mean"});
  const std::size_t at = svg.find(">HOLED</text>");
  ASSERT_NE(std::string::npos, at);
  const std::size_t x_at = svg.rfind("<text x=\"", at) + 9;
  const double x = std::stod(svg.substr(x_at, svg.find('"', x_at) - x_at));
  // 80 user units per degree of latitude (720 / 9), a degree of longitude
  // cos(4.5 deg) of that: the hole begins at 3 x 0.996917 x 80 = 239.26
  // units, on the 0.5 grid 239.5, so the stretch left of it is 0 to 239.5
  // and, with the margin of 20, the label stands at 139.75 (written 139.8).
  EXPECT_NEAR(139.75, x, 0.051);
}

}  // namespace
}  // namespace report
