#pragma once
// Static SVG charts: a plot area with a linear or logarithmic x axis and a
// linear y axis, grid and ticks, lines, shaded bands, bars and markers, each
// of which may carry a hover text (an SVG <title>), and a legend: below the
// axes in the SVG itself, its labels wrapped at the font's character widths,
// or as HTML text for a page. No script, no external reference: fonts are
// generic families.
//
// Layout (user units): the chart is kWidth wide; title and subtitle above the
// plot, notes right-aligned between them, tick labels and axis labels around
// the plot, the legend below it, an entry's label on as many lines as it needs. A log axis runs
// from one power of ten to another; its decades are labelled 10 with a superscript exponent, with
// unlabelled ticks at 2 to 9 times each power when there are few decades.

#include <string>
#include <vector>

namespace report::svg {

struct Point {
  double x = 0.0, y = 0.0;
};

struct Axis {
  double min = 0.0, max = 1.0;
  bool log = false;
  double step = 0.0;  ///< tick step of a linear axis; 0: about six intervals
  std::string label;
};

/// A tick step of 1, 2 or 5 times a power of ten giving about six intervals.
double NiceStep(double range);

/// The log axis range covering [lo, hi] (lo > 0): from the power of ten at or
/// below lo to the power of ten above hi (at least one decade).
Axis LogAxisCovering(double lo, double hi, std::string label);

/// A linear axis from `lo` to the first tick at or above `hi`, with NiceStep.
Axis LinearAxisCovering(double lo, double hi, std::string label);

/// The tick values of a linear axis (the axis' own min to max).
std::vector<double> LinearTicks(const Axis& axis);

/// Stroke style of a line or a legend entry.
struct Stroke {
  std::string color = "#000000";
  double width = 1.5;
  std::string dash;  ///< SVG dash array, empty for solid
};

/// An .svg file of a rendered chart: the XML declaration and the SVG namespace added.
std::string Standalone(const std::string& svg);

class Chart {
 public:
  static constexpr double kWidth = 760;

  Chart(std::string title, std::string subtitle, Axis x, Axis y);

  /// A polyline through `points` (data coordinates), with a hover text.
  void Line(const std::vector<Point>& points, const Stroke& stroke, const std::string& hover);
  /// A shaded area between the left and right edges, both given top to
  /// bottom at the same heights (x clamped to the axis).
  void Band(const std::vector<Point>& left, const std::vector<Point>& right,
            const std::string& color, double opacity, const std::string& hover);
  /// A bar from x0 to x1 and from 0 to y.
  void Bar(double x0, double x1, double y, const std::string& color, const std::string& hover);
  /// A small circle at (x, y).
  void Marker(double x, double y, const std::string& color, const std::string& hover);
  /// A text line above the plot, right-aligned, over any later one.
  void Note(const std::string& text);

  void LegendLine(const Stroke& stroke, const std::string& label);
  void LegendBox(const std::string& color, double opacity, const std::string& label);
  /// The entry of the markers (Marker) in `color`.
  void LegendMarker(const std::string& color, const std::string& label);

  /// The SVG element with its legend (for a file of its own).
  std::string Render() const;
  /// The SVG element without the legend, for a page that shows LegendHtml under it.
  std::string RenderPlot() const;
  /// The legend as an HTML list, each entry's symbol a small inline SVG.
  std::string LegendHtml() const;

  /// Plot coordinates of data values (for tests and callers that place text).
  double X(double x) const;
  double Y(double y) const;

 private:
  std::string Coords(const std::vector<Point>& points) const;

  std::string title_, subtitle_;
  Axis x_, y_;
  std::string body_;  // the plotted elements, in order
  std::vector<std::string> notes_;
  enum class LegendKind { kLine, kBox, kMarker };
  struct LegendEntry {
    LegendKind kind;
    Stroke stroke;
    double opacity;
    std::string label;  ///< valid UTF-8, cut to its length limit
  };
  std::vector<LegendEntry> legend_;

  std::string Symbol(const LegendEntry& e, double x, double y) const;
  std::string RenderWith(bool legend) const;
};

}  // namespace report::svg
