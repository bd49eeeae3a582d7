/*
 * Draws a chart as SVG text. Axis helpers choose round limits and steps; a Chart then maps data to
 * pixels through X and Y, and its drawing methods append finished elements to body_, so later
 * shapes cover earlier ones. Legend entries and notes are kept apart and laid out only at
 * rendering. RenderWith assembles header, grid, frame, labels, body, notes and legend in that
 * order. Titles, labels and hover texts are escaped as they are written; colors and dash patterns
 * go in as given.
 */
#include "report/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "report/number_form.h"
#include "report/text_escape.h"
#include "report/text_width.h"

namespace report::svg {
namespace {

constexpr double kLeft = 84, kRight = Chart::kWidth - 24;
constexpr double kTop = 76, kBottom = 372;
constexpr double kLegendTop = kBottom + 66, kLegendLine = 19;
// The label starts 44 right of the plot's left edge: 34 for the symbol and a gap of 10.
constexpr double kLegendFont = 13, kLegendRoom = kRight - (kLeft + 44);
constexpr const char* kFont = "DejaVu Sans, Arial, Helvetica, sans-serif";

std::string N(double v) { return Fixed(v, 1); }

// The power of ten at or below v (v > 0), as an exponent.
int DecadeAtOrBelow(double v) {
  // log10 and pow may round across a power of ten, so the floor is checked both ways: if
  // log10(1000) came out just under 3, k would be 2 and the second test would lift it to 3.
  int k = static_cast<int>(std::floor(std::log10(v)));
  if (std::pow(10.0, k) > v) --k;
  if (std::pow(10.0, k + 1) <= v) ++k;
  return k;
}

std::string Superscript(int k) {
  static const char* const kDigits[] = {"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074",
                                        "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
  // The sign is written first and the digits come from the absolute value, so -12 becomes a raised
  // minus, 1 and 2.
  std::string out = k < 0 ? "\u207B" : "";
  for (char c : std::to_string(k < 0 ? -k : k)) out += kDigits[c - '0'];
  return out;
}

std::string Text(double x, double y, const std::string& anchor, const std::string& extra,
                 const std::string& text) {
  // extra is raw attribute text and must bring its own leading space; only text is escaped.
  return "<text x=\"" + N(x) + "\" y=\"" + N(y) + "\" text-anchor=\"" + anchor + "\"" + extra +
         ">" + XmlText(text) + "</text>\n";
}

// A legend label as it is shown: one of more than kLegendChars characters is
// cut with an ellipsis.
std::string LegendLabel(const std::string& label) {
  constexpr std::size_t kLegendChars = 400;
  std::string text = ValidUtf8(label);
  std::size_t chars = 0, cut = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so only first bytes are counted and a
    // cut never splits a character.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // This is the start of the 400th character: a longer label keeps 399 and the ellipsis makes
    // 400, while one of exactly 400 stays whole.
    if (chars == kLegendChars - 1) cut = i;
    ++chars;
  }
  return chars > kLegendChars ? text.substr(0, cut) + "\u2026" : text;
}

std::string Hover(const std::string& hover) {
  return hover.empty() ? "" : "<title>" + XmlText(hover) + "</title>";
}

std::string StrokeAttrs(const Stroke& s) {
  std::string out = " stroke=\"" + s.color + "\" stroke-width=\"" + N(s.width) + "\"";
  if (!s.dash.empty()) out += " stroke-dasharray=\"" + s.dash + "\"";
  return out;
}

}  // namespace

// lo must be above 0. For 3 to 250 the exponents start as 0 and 2; 100 is below 250, so the axis
// runs from 1 to 1000. For 10 to 10 both are 1, and the upper one is raised so that the axis keeps
// a width.
Axis LogAxisCovering(double lo, double hi, std::string label) {
  Axis a;
  a.log = true;
  a.label = std::move(label);
  const int k0 = DecadeAtOrBelow(lo);
  int k1 = DecadeAtOrBelow(std::max(hi, lo));
  if (std::pow(10.0, k1) < hi || k1 == k0) ++k1;
  a.min = std::pow(10.0, k0);
  a.max = std::pow(10.0, k1);
  return a;
}

// The smallest of 1, 2, 5 or 10 times a power of ten that covers the range in at most about six
// steps. A range of 10 gives raw 1.67 and step 2; a range of 40 gives raw 6.67, above 5, and step
// 10. The range must be above 0.
double NiceStep(double range) {
  const double raw = range / 6.0;
  const double mag = std::pow(10.0, DecadeAtOrBelow(raw));
  for (double f : {1.0, 2.0, 5.0}) {
    if (f * mag >= raw) return f * mag;
  }
  return 10.0 * mag;
}

Axis LinearAxisCovering(double lo, double hi, std::string label) {
  Axis a;
  a.label = std::move(label);
  a.min = lo;
  // Written as a negation so that a NaN also gets the one-unit range.
  if (!(hi > lo)) hi = lo + 1.0;
  a.step = NiceStep(hi - lo);
  // Rounds the end up to whole steps from lo: 0 to 9 has step 2 and ends at 10. The 1e-9 keeps a
  // quotient just above a whole number through rounding from adding an empty step.
  a.max = lo + std::ceil((hi - lo) / a.step - 1e-9) * a.step;
  return a;
}

std::vector<double> LinearTicks(const Axis& axis) {
  const double step = axis.step > 0 ? axis.step : NiceStep(axis.max - axis.min);
  std::vector<double> ticks;
  // Ticks are whole multiples of the step, not offsets from min: an axis from 1 to 9 with step 2
  // gets 2, 4, 6 and 8. Multiplying k each time keeps rounding errors from adding up, and the
  // small tolerances keep ticks that fall on either end.
  for (long long k = static_cast<long long>(std::ceil(axis.min / step - 1e-9));; ++k) {
    const double v = static_cast<double>(k) * step;
    if (v > axis.max + step * 1e-9) break;
    ticks.push_back(v);
  }
  return ticks;
}

Chart::Chart(std::string title, std::string subtitle, Axis x, Axis y)
    : title_(std::move(title)),
      subtitle_(std::move(subtitle)),
      x_(std::move(x)),
      y_(std::move(y)) {}

double Chart::X(double x) const {
  double f;
  if (x_.log) {
    // Zero and negative values have no logarithm and go to the left edge. Values outside the axis
    // are clamped to the nearer edge below, so nothing is drawn beyond the frame.
    f = x > 0 ? (std::log10(x) - std::log10(x_.min)) / (std::log10(x_.max) - std::log10(x_.min))
              : 0.0;
  } else {
    f = (x - x_.min) / (x_.max - x_.min);
  }
  return kLeft + std::clamp(f, 0.0, 1.0) * (kRight - kLeft);
}

double Chart::Y(double y) const {
  const double f = (y - y_.min) / (y_.max - y_.min);
  // Subtracted from the bottom because SVG's y grows downward. The y axis is treated as linear
  // whatever its log flag says.
  return kBottom - std::clamp(f, 0.0, 1.0) * (kBottom - kTop);
}

std::string Chart::Coords(const std::vector<Point>& points) const {
  std::string out;
  // A point such as "123.4,567.8" and its space takes 12 characters.
  out.reserve(points.size() * 12);
  for (const Point& p : points) {
    if (!out.empty()) out += ' ';
    out += N(X(p.x));
    out += ',';
    out += N(Y(p.y));
  }
  return out;
}

void Chart::Line(const std::vector<Point>& points, const Stroke& stroke, const std::string& hover) {
  if (points.empty()) return;
  body_ += "<polyline fill=\"none\"" + StrokeAttrs(stroke) +
           " stroke-linejoin=\"round\" points=\"" + Coords(points) + "\">" + Hover(hover) +
           "</polyline>\n";
}

void Chart::Band(const std::vector<Point>& left, const std::vector<Point>& right,
                 const std::string& color, double opacity, const std::string& hover) {
  if (left.empty() || right.empty()) return;
  std::vector<Point> outline(left.begin(), left.end());
  // The right side is added in reverse, so the outline goes along one side and back along the
  // other; in the same order the polygon would cross itself.
  outline.insert(outline.end(), right.rbegin(), right.rend());
  body_ += "<polygon fill=\"" + color + "\" fill-opacity=\"" + Fixed(opacity, 2) +
           "\" stroke=\"none\" points=\"" + Coords(outline) + "\">" + Hover(hover) + "</polygon>\n";
}

void Chart::Bar(double x0, double x1, double y, const std::string& color,
                const std::string& hover) {
  // Expects x0 <= x1 and y >= 0, since SVG allows no negative width or height. The foot is at 0,
  // or at the plot's bottom when the axis starts above 0.
  const double left = X(x0), right = X(x1), top = Y(y), bottom = Y(0.0);
  body_ += "<rect x=\"" + N(left) + "\" y=\"" + N(top) + "\" width=\"" + N(right - left) +
           "\" height=\"" + N(bottom - top) + "\" fill=\"" + color +
           "\" shape-rendering=\"crispEdges\">" + Hover(hover) + "</rect>\n";
}

void Chart::Marker(double x, double y, const std::string& color, const std::string& hover) {
  body_ += "<circle cx=\"" + N(X(x)) + "\" cy=\"" + N(Y(y)) + "\" r=\"4\" fill=\"" + color +
           "\" stroke=\"#ffffff\" stroke-width=\"1\">" + Hover(hover) + "</circle>\n";
}

void Chart::Note(const std::string& text) { notes_.push_back(text); }

void Chart::LegendLine(const Stroke& stroke, const std::string& label) {
  // The label is shortened when it is added, so the HTML legend and the drawn one show the same
  // text.
  legend_.push_back({LegendKind::kLine, stroke, 1.0, LegendLabel(label)});
}

void Chart::LegendBox(const std::string& color, double opacity, const std::string& label) {
  Stroke s;
  s.color = color;
  legend_.push_back({LegendKind::kBox, s, opacity, LegendLabel(label)});
}

void Chart::LegendMarker(const std::string& color, const std::string& label) {
  Stroke s;
  s.color = color;
  legend_.push_back({LegendKind::kMarker, s, 1.0, LegendLabel(label)});
}

std::string Standalone(const std::string& svg) {
  // Replaces the leading "<svg", four characters, with one that carries the namespace a separate
  // SVG file needs; the input must therefore begin with exactly that tag, as the rendered charts
  // do.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"" +
         svg.substr(4);
}

// The symbol of a legend entry in a box 34 wide whose middle line is `y`.
std::string Chart::Symbol(const LegendEntry& e, double x, double y) const {
  switch (e.kind) {
    case LegendKind::kLine:
      return "<line x1=\"" + N(x) + "\" y1=\"" + N(y) + "\" x2=\"" + N(x + 34) + "\" y2=\"" + N(y) +
             "\"" + StrokeAttrs(e.stroke) + "/>";
    case LegendKind::kBox:
      // Half the height of 13 above y, which centers the box on the middle line.
      return "<rect x=\"" + N(x) + "\" y=\"" + N(y - 6.5) +
             "\" width=\"34\" height=\"13\" fill=\"" + e.stroke.color + "\" fill-opacity=\"" +
             Fixed(e.opacity, 2) + "\"/>";
    case LegendKind::kMarker:
      return "<circle cx=\"" + N(x + 17) + "\" cy=\"" + N(y) + "\" r=\"4\" fill=\"" +
             e.stroke.color + "\" stroke=\"#ffffff\" stroke-width=\"1\"/>";
  }
  return "";
}

std::string Chart::LegendHtml() const {
  if (legend_.empty()) return "";
  std::string out = "<ul class=\"legend\">\n";
  for (const LegendEntry& e : legend_) {
    out +=
        "<li><svg class=\"swatch\" width=\"34\" height=\"14\" viewBox=\"0 0 34 14\" "
        "aria-hidden=\"true\">" +
        Symbol(e, 0, 7) + "</svg> " + XmlText(e.label) + "</li>\n";
  }
  return out + "</ul>\n";
}

std::string Chart::Render() const { return RenderWith(true); }
// Leaves the legend out of the drawing; LegendHtml gives the same entries as a list for the page
// around it.
std::string Chart::RenderPlot() const { return RenderWith(false); }

std::string Chart::RenderWith(bool legend) const {
  // Each legend label wrapped into the room right of its symbol, measured
  // with the font's widths (a renderer may ignore textLength, so nothing is
  // squeezed).
  std::vector<std::vector<std::string>> legend_lines;
  std::size_t lines = 0;
  if (legend) {
    // Wrapping comes first because the height in the opening tag depends on the number of lines:
    // three lines give 438 + 3 * 19 + 8 = 503.
    for (const LegendEntry& e : legend_) {
      legend_lines.push_back(WrapText(e.label, kLegendRoom, kLegendFont));
      lines += legend_lines.back().size();
    }
  }
  const double height =
      legend ? kLegendTop + kLegendLine * static_cast<double>(lines) + 8 : kBottom + 60;
  std::string out;
  out.reserve(body_.size() + 8192);
  out += "<svg class=\"chart\" viewBox=\"0 0 " + N(kWidth) + " " + N(height) + "\" width=\"" +
         N(kWidth) + "\" height=\"" + N(height) + "\" font-family=\"" + kFont +
         "\" font-size=\"13\" role=\"img\">\n";
  out += "<title>" + XmlText(title_) + "</title>\n";
  out += "<rect x=\"0\" y=\"0\" width=\"" + N(kWidth) + "\" height=\"" + N(height) +
         "\" fill=\"#ffffff\"/>\n";
  out += Text(kWidth / 2, 24, "middle", " font-size=\"16\" font-weight=\"bold\"", title_);
  out += Text(kWidth / 2, 44, "middle", " fill=\"#333333\"", subtitle_);
  // Grid, ticks and tick labels.
  std::string grid, labels;
  if (x_.log) {
    const int k0 = DecadeAtOrBelow(x_.min), k1 = DecadeAtOrBelow(x_.max);
    // Beyond eight decades the ticks at 2 to 9 times each power are left out.
    const bool minor = k1 - k0 <= 8;
    for (int k = k0; k <= k1; ++k) {
      const double v = std::pow(10.0, k);
      const double x = X(v);
      grid += "<line x1=\"" + N(x) + "\" y1=\"" + N(kTop) + "\" x2=\"" + N(x) + "\" y2=\"" +
              N(kBottom + 6) + "\" stroke=\"#cccccc\"/>\n";
      labels += Text(x, kBottom + 21, "middle", "", "10" + Superscript(k));
      // The last decade gets no minor ticks: they lie past the axis end, and the clamp in X would
      // pile them up on the right edge.
      if (minor && k < k1) {
        for (int m = 2; m <= 9; ++m) {
          const double xm = X(m * v);
          grid += "<line x1=\"" + N(xm) + "\" y1=\"" + N(kBottom) + "\" x2=\"" + N(xm) +
                  "\" y2=\"" + N(kBottom + 4) + "\" stroke=\"#888888\"/>\n";
        }
      }
    }
  } else {
    for (double v : LinearTicks(x_)) {
      const double x = X(v);
      grid += "<line x1=\"" + N(x) + "\" y1=\"" + N(kBottom) + "\" x2=\"" + N(x) + "\" y2=\"" +
              N(kBottom + 6) + "\" stroke=\"#888888\"/>\n";
      labels += Text(x, kBottom + 21, "middle", "", Significant(v, 6));
    }
  }
  for (double v : LinearTicks(y_)) {
    const double y = Y(v);
    grid += "<line x1=\"" + N(kLeft - 6) + "\" y1=\"" + N(y) + "\" x2=\"" + N(kRight) + "\" y2=\"" +
            N(y) + "\" stroke=\"#dddddd\"/>\n";
    // Lowers the baseline by about a third of the font size, so the number sits centered on its
    // grid line.
    labels += Text(kLeft - 9, y + 4.5, "end", "", Significant(v, 6));
  }
  out += grid;
  out += "<rect x=\"" + N(kLeft) + "\" y=\"" + N(kTop) + "\" width=\"" + N(kRight - kLeft) +
         "\" height=\"" + N(kBottom - kTop) + "\" fill=\"none\" stroke=\"#555555\"/>\n";
  out += labels;
  out += Text((kLeft + kRight) / 2, kBottom + 46, "middle", "", x_.label);
  out += "<text transform=\"translate(22 " + N((kTop + kBottom) / 2) +
         ") rotate(-90)\" text-anchor=\"middle\">" + XmlText(y_.label) + "</text>\n";

  // SVG paints in document order, so the data covers the grid and the frame.
  out += body_;
  // The notes above the plot, right-aligned: no curve or marker reaches there.
  for (std::size_t i = 0; i < notes_.size(); ++i) {
    // The last note sits lowest, at 66, and each earlier one 16 higher: two notes are at 50 and
    // 66.
    out += Text(kRight, kTop - 10 - 16 * static_cast<double>(notes_.size() - 1 - i), "end",
                " fill=\"#222222\"", notes_[i]);
  }

  double y = kLegendTop;
  // Without a legend legend_lines is empty and nothing is drawn, though legend_ may hold entries.
  // Otherwise both lists share their index.
  for (std::size_t i = 0; i < legend_lines.size(); ++i) {
    // Drawn once per entry, level with its first line; wrapped lines follow below it.
    out += Symbol(legend_[i], kLeft, y - 4) + "\n";
    for (const std::string& line : legend_lines[i]) {
      out += Text(kLeft + 44, y, "start", "", line);
      y += kLegendLine;
    }
  }
  out += "</svg>\n";
  return out;
}

}  // namespace report::svg
