/*
 * Turns tract outlines in degrees and their values into one SVG string, keeping no state between
 * calls. A first pass over the tracts collects the extent and the values, which fix the scale and
 * the class bounds; a second snaps the rings to an integer grid, writes the shapes with their
 * hover titles and looks for room for the labels. Labels, north arrow, legend and scale bar
 * follow. Coordinates are degrees in the input, grid units inside the scaled tract group and user
 * units elsewhere, with y growing downwards in the last two.
 */
#include "report/tract_map.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "report/number_form.h"
#include "report/text_escape.h"

namespace report {
namespace {

// Indexed by class, lowest values first. QuantileBreaks gives at most five bounds, so more classes
// there need more colours here; with fewer classes the later colours go unused.
constexpr const char* kPalette[5] = {"#ffffcc", "#a1dab4", "#41b6c4", "#2c7fb8", "#253494"};
constexpr double kMargin = 20;
// Room below the map: with five classes the legend ends 24 + 10 + 5 * 18 + 14 = 138 user units
// under it, so more rows need a larger height.
constexpr double kLegendHeight = 160;
constexpr double kLabelSize = 10;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

std::string Num(double v) {
  // Layout numbers: one decimal is finer than a pixel.
  const double r = std::round(v * 10) / 10;
  // A value such as -0.04 rounds to negative zero, which compares equal to 0 and is replaced by
  // plain 0.0.
  return Significant(r == 0 ? 0.0 : r, 8);
}

// The caller's titles, units, labels and hover lines all pass through here before they enter the
// markup.
std::string Text(const std::string& s) { return XmlText(ValidUtf8(s)); }

// Width of a label in the sans-serif face, as a conservative 0.6 em per
// character (a code point, not a byte).
double LabelWidth(const std::string& s) {
  double chars = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) chars += 1;
  return chars * 0.6 * kLabelSize;
}

// A length of 1, 2 or 5 times a power of ten at most `limit`.
double NiceLength(double limit) {
  // `limit` must be positive for the logarithm. For 55.6 the power is 10, and 5 * 10 = 50 is the
  // first multiple that fits; for 18 it is 1 * 10, as 50 and 20 are too long.
  const double p = std::pow(10.0, std::floor(std::log10(limit)));
  for (double m : {5.0, 2.0, 1.0})
    if (m * p <= limit) return m * p;
  return p;
}

using GridRing = std::vector<std::array<long long, 2>>;

struct Box {
  long long x_min, x_max, y_min, y_max;
};

// Needs a ring with at least one point; ChoroplethSvg passes only rings that SnapRing did not
// empty.
Box BoxOf(const GridRing& ring) {
  Box b{ring[0][0], ring[0][0], ring[0][1], ring[0][1]};
  for (const auto& p : ring) {
    b.x_min = std::min(b.x_min, p[0]);
    b.x_max = std::max(b.x_max, p[0]);
    b.y_min = std::min(b.y_min, p[1]);
    b.y_max = std::max(b.y_max, p[1]);
  }
  return b;
}

// The widest stretch of the horizontal line at `y` inside `rings` (even-odd,
// so holes are outside): where a label there sits on the tract itself.
std::pair<double, double> WidestInside(const std::vector<GridRing>& rings, double y) {
  std::vector<double> xs;
  for (const GridRing& r : rings) {
    for (std::size_t i = 0; i < r.size(); ++i) {
      const auto& a = r[i];
      const auto& b = r[(i + 1) % r.size()];
      const double ay = static_cast<double>(a[1]), by = static_cast<double>(b[1]);
      // An edge counts only when its ends lie on different sides of `y`, with a vertex on the line
      // taken as the lower-valued side. This skips horizontal edges, so the division below never
      // meets by == ay, and gives each closed ring an even number of crossings.
      if ((ay <= y) == (by <= y)) continue;
      xs.push_back(static_cast<double>(a[0]) +
                   (y - ay) * static_cast<double>(b[0] - a[0]) / (by - ay));
    }
  }
  std::sort(xs.begin(), xs.end());
  std::pair<double, double> best{0, 0};
  // Sorted crossings alternate between entering and leaving, so the pairs 0-1, 2-3 and so on are
  // the inside stretches. Crossings at 0, 479, 957 and 1436 give two stretches of 479, and the
  // strict comparison keeps the first.
  for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
    if (xs[i + 1] - xs[i] > best.second - best.first) best = {xs[i], xs[i + 1]};
  }
  return best;
}

struct Extent {
  double lon_min = std::numeric_limits<double>::infinity(), lon_max = -lon_min;
  double lat_min = lon_min, lat_max = -lon_min;
  // Longitudes and latitudes are updated together, so testing one pair is enough; the infinite
  // start values leave the minimum above the maximum until a point is seen.
  bool empty() const { return !(lon_min <= lon_max); }
};

}  // namespace

std::vector<double> QuantileBreaks(std::vector<double> values) {
  std::vector<double> breaks;
  if (values.empty()) return breaks;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  for (std::size_t c = 1; c <= 5; ++c) {
    // For n = 7 the ranks are 2, 3, 5, 6 and 7. The fifth rank is n itself, so the last bound is
    // the largest value and each value passed in has a class.
    const std::size_t rank = (c * n + 4) / 5;  // ceil(c n / 5), 1-based
    const double b = values[rank - 1];
    // Taking only larger bounds keeps them strictly ascending: 1, 1, 1, 1, 9 gives the two bounds
    // 1 and 9.
    if (breaks.empty() || b > breaks.back()) breaks.push_back(b);
  }
  return breaks;
}

int ClassOf(double value, const std::vector<double>& breaks) {
  for (std::size_t c = 0; c < breaks.size(); ++c)
    if (value <= breaks[c]) return static_cast<int>(c);
  // A value above the last bound joins the last class. Empty breaks would give -1, which is no
  // palette index; ChoroplethSvg avoids it by collecting the value of each tract it later
  // classifies.
  return static_cast<int>(breaks.size()) - 1;
}

std::vector<std::array<long long, 2>> SnapRing(const Ring& ring, double lon_min, double lat_max,
                                               double x_scale, double scale) {
  std::vector<std::array<long long, 2>> out;
  for (const LonLat& p : ring) {
    // Only longitudes are shrunk by `x_scale`; dividing by kGrid turns user units into grid units.
    const std::array<long long, 2> g = {std::llround((p[0] - lon_min) * x_scale * scale / kGrid),
                                        std::llround((lat_max - p[1]) * scale / kGrid)};
    if (out.empty() || out.back() != g) out.push_back(g);
  }
  // The closing point repeats the first one and would otherwise act as a neighbour at distance
  // zero in the test below; the path is closed with "z" instead.
  if (out.size() > 1 && out.front() == out.back()) out.pop_back();
  // A point on the straight line between its neighbours changes nothing
  // drawn: dropped (exact in integers, so both neighbours of an edge agree).
  std::vector<std::array<long long, 2>> kept;
  const std::size_t n = out.size();
  for (std::size_t i = 0; i < n && n >= 3; ++i) {
    // Neighbours come from `out`, not `kept`, so a decision does not depend on earlier drops or on
    // where the ring starts.
    const auto& a = out[(i + n - 1) % n];
    const auto& b = out[i];
    const auto& c = out[(i + 1) % n];
    const long long cross = (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]);
    const long long dot = (b[0] - a[0]) * (c[0] - b[0]) + (b[1] - a[1]) * (c[1] - b[1]);
    // A zero cross product means the three points are in line, and a negative dot product that the
    // path turns back at b. The tip of such a spike is kept; (200,200), (200,100), (200,0) has
    // cross 0 and dot 10000, so its middle point goes.
    if (cross != 0 || dot < 0) kept.push_back(b);
  }
  if (kept.size() < 3) kept.clear();
  return kept;
}

std::string ChoroplethSvg(const std::vector<MapTract>& tracts, const MapLegend& legend) {
  Extent e;
  std::vector<double> values;
  for (const MapTract& t : tracts) {
    for (const Polygon& poly : t.polygons)
      for (const Ring& ring : poly)
        for (const LonLat& p : ring) {
          e.lon_min = std::min(e.lon_min, p[0]);
          e.lon_max = std::max(e.lon_max, p[0]);
          e.lat_min = std::min(e.lat_min, p[1]);
          e.lat_max = std::max(e.lat_max, p[1]);
        }
    // A tract without polygons is not drawn, so its value must not shift the class bounds either.
    if (t.value && !t.polygons.empty()) values.push_back(*t.value);
  }
  // Without any point a one-degree square stands in, so that the scale and the middle latitude
  // stay finite.
  if (e.empty()) e = {0, 1, 0, 1};
  const double lat0 = (e.lat_min + e.lat_max) / 2;
  const double x_scale = std::cos(lat0 * kRadiansPerDegree);
  // The tiny minimum keeps the scale finite when all points coincide.
  const double w_deg = std::max((e.lon_max - e.lon_min) * x_scale, 1e-9);
  const double h_deg = std::max(e.lat_max - e.lat_min, 1e-9);
  // The longer side fills kMapWidth; the other side comes out shorter in proportion.
  const double scale = kMapWidth / std::max(w_deg, h_deg);  // user units per degree
  const double map_w = w_deg * scale, map_h = h_deg * scale;
  const double width = kMapWidth + 2 * kMargin;
  const double height = map_h + 2 * kMargin + kLegendHeight;
  const std::vector<double> breaks = QuantileBreaks(values);

  std::string s = "<svg viewBox=\"0 0 " + Num(width) + " " + Num(height) + "\" width=\"" +
                  Num(width) + "\" height=\"" + Num(height) +
                  "\" role=\"img\" font-family=\"sans-serif\" font-size=\"12\">\n";
  s += "<title>" + Text(legend.title) + "</title>\n";
  s += "<defs><pattern id=\"no-results\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
       "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" fill=\"#ffffff\"/>"
       "<line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" stroke=\"#767676\" stroke-width=\"1.5\"/>"
       "</pattern></defs>\n";
  s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  // The tracts, in grid units: one grid unit is kGrid user units.
  s += "<g transform=\"translate(" + Num(kMargin) + " " + Num(kMargin) + ") scale(" + Num(kGrid) +
       ")\" fill-rule=\"evenodd\" stroke=\"#404040\" stroke-width=\"" + Num(0.6 / kGrid) +
       "\" stroke-linejoin=\"round\">\n";
  // Gathered apart and written after the group: no later tract covers a label, and the text is not
  // scaled.
  std::string labels;
  for (const MapTract& t : tracts) {
    if (t.polygons.empty()) continue;
    std::string d;
    long long x_min = std::numeric_limits<long long>::max(), x_max = -x_min;
    long long y_min = x_min, y_max = -x_min;
    // The label goes on the part of the largest extent.
    std::vector<GridRing> label_part;
    long long label_extent = -1;
    for (const Polygon& poly : t.polygons) {
      std::vector<GridRing> part;
      for (const Ring& ring : poly) {
        auto g = SnapRing(ring, e.lon_min, e.lat_max, x_scale, scale);
        if (g.empty()) continue;
        part.push_back(g);
        d += "M" + std::to_string(g[0][0]) + " " + std::to_string(g[0][1]);
        for (std::size_t i = 1; i < g.size(); ++i) {
          // Steps are differences of snapped integers, so no rounding error builds up along a
          // ring.
          d += "l" + std::to_string(g[i][0] - g[i - 1][0]) + " " +
               std::to_string(g[i][1] - g[i - 1][1]);
        }
        d += "z";
        for (const auto& p : g) {
          x_min = std::min(x_min, p[0]);
          x_max = std::max(x_max, p[0]);
          y_min = std::min(y_min, p[1]);
          y_max = std::max(y_max, p[1]);
        }
      }
      if (!part.empty()) {
        // The first ring that survives snapping stands for the outline of the part; its bounding
        // box, not its true area, decides which part gets the label.
        const Box b = BoxOf(part.front());
        const long long extent = (b.x_max - b.x_min) * (b.y_max - b.y_min);
        if (extent > label_extent) {
          label_extent = extent;
          label_part = std::move(part);
        }
      }
    }
    const std::string fill = t.value ? kPalette[ClassOf(*t.value, breaks)] : "url(#no-results)";
    std::string title = Text(t.label) + ": " +
                        (t.value ? Text(legend.value_name) + " " + Readable(*t.value, "\u202F") +
                                       " " + Text(legend.unit)
                                 : std::string("no results"));
    for (const std::string& line : t.hover) title += "\n" + Text(line);
    if (d.empty()) {
      // Smaller than the grid: a dot, so that the tract is not lost.
      const LonLat& p = t.polygons.front().front().front();
      // Inside the scaled group the centre is in grid units and r = 3 comes to 1.5 user units.
      s += "<circle cx=\"" + Num((p[0] - e.lon_min) * x_scale * scale / kGrid) + "\" cy=\"" +
           Num((e.lat_max - p[1]) * scale / kGrid) + "\" r=\"3\" fill=\"" + fill + "\"><title>" +
           title + "</title></circle>\n";
      continue;
    }
    s += "<path fill=\"" + fill + "\" d=\"" + d + "\"><title>" + title + "</title></path>\n";
    if (!label_part.empty()) {
      const Box b = BoxOf(label_part.front());
      const double y = (b.y_min + b.y_max) / 2.0 + 0.5;  // between grid lines: no vertex on it
      const auto [x0, x1] = WidestInside(label_part, y);
      // Both tests are in user units with 4 to spare: "T1" is 2 * 0.6 * 10 = 12 wide and needs a
      // stretch of 16 and a box 14 high. A label that fails is left out, and the name remains in
      // the hover title.
      if (LabelWidth(t.label) + 4 <= (x1 - x0) * kGrid &&
          kLabelSize + 4 <= (b.y_max - b.y_min) * kGrid) {
        // SVG places text by its baseline, so a third of the font size is added to centre the
        // letters on the line.
        labels += "<text x=\"" + Num(kMargin + (x0 + x1) * kGrid / 2) + "\" y=\"" +
                  Num(kMargin + y * kGrid + kLabelSize / 3) + "\">" + Text(t.label) + "</text>\n";
      }
    }
  }
  s += "</g>\n";
  // Without pointer events a label does not block the hover title of the tract beneath it;
  // painting the stroke first puts the white outline behind the letters.
  s += "<g font-size=\"" + Num(kLabelSize) +
       "\" text-anchor=\"middle\" fill=\"#000000\" stroke=\"#ffffff\" stroke-width=\"2.5\" "
       "paint-order=\"stroke\" pointer-events=\"none\">\n" +
       labels + "</g>\n";

  // North arrow, top right of the map.
  const double ax = kMargin + map_w - 12, ay = kMargin + 6;
  s += "<g aria-label=\"north\"><path d=\"M" + Num(ax) + " " + Num(ay) +
       "l7 20l-7 -5l-7 5z\" "
       "fill=\"#000000\"/><text x=\"" +
       Num(ax) + "\" y=\"" + Num(ay + 34) +
       "\" text-anchor=\"middle\" font-weight=\"bold\">N</text></g>\n";

  // Legend, scale bar and projection below the map.
  double y = kMargin + map_h + 24;
  s += "<text x=\"" + Num(kMargin) + "\" y=\"" + Num(y) + "\" font-weight=\"bold\">" +
       Text(legend.title) + " (" + Text(legend.unit) + ")</text>\n";
  y += 10;
  double x = kMargin;
  for (std::size_t c = 0; c < breaks.size(); ++c) {
    // The first class starts at the smallest value, the others just above the previous bound,
    // matching the "<=" in ClassOf.
    const double lo = c == 0 ? *std::min_element(values.begin(), values.end()) : breaks[c - 1];
    const std::string range =
        (c == 0 ? Readable(lo, "\u202F") + " to " : "over " + Readable(lo, "\u202F") + " to ") +
        Readable(breaks[c], "\u202F");
    s += "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"14\" height=\"14\" fill=\"" +
         kPalette[c] + "\" stroke=\"#404040\"/><text x=\"" + Num(x + 20) + "\" y=\"" + Num(y + 11) +
         "\">" + range + "</text>\n";
    y += 18;
  }
  s += "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) +
       "\" width=\"14\" height=\"14\" fill=\"url(#no-results)\" stroke=\"#404040\"/><text x=\"" +
       Num(x + 20) + "\" y=\"" + Num(y + 11) + "\">no results</text>\n";

  // Scale bar: user units per km at the middle latitude.
  const double km_per_unit = kEarthRadiusKm * kRadiansPerDegree / scale;
  // The bar is at most a quarter of kMapWidth, and its right end lines up with the edge at kMargin
  // + kMapWidth.
  const double bar_km = NiceLength(kMapWidth / 4 * km_per_unit);
  const double bar = bar_km / km_per_unit;
  const double sx = kMargin + kMapWidth - bar, sy = kMargin + map_h + 30;
  s += "<g aria-label=\"scale\"><path d=\"M" + Num(sx) + " " + Num(sy) + "v6h" + Num(bar) +
       "v-6\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.5\"/><text x=\"" +
       Num(sx + bar / 2) + "\" y=\"" + Num(sy - 4) + "\" text-anchor=\"middle\">" +
       Significant(bar_km, 4) + " km</text></g>\n";
  const std::string hemisphere = lat0 < 0 ? " S" : " N";
  s += "<text x=\"" + Num(kMargin + kMapWidth) + "\" y=\"" + Num(sy + 24) +
       "\" text-anchor=\"end\" font-size=\"10\">Equirectangular projection, true to scale along " +
       Significant(std::abs(lat0), 4) + "\u00B0" + hemisphere + "</text>\n";
  s += "<text x=\"" + Num(kMargin + kMapWidth) + "\" y=\"" + Num(sy + 38) +
       "\" text-anchor=\"end\" font-size=\"10\">Classes by quantiles of the tracts with "
       "results</text>\n";
  s += "</svg>";
  return s;
}

}  // namespace report
