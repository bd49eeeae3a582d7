/*
 * Turns curve and band data into the pieces a chart is drawn from. The frame comes first, since
 * its log axis must already span the band and curves drawn later into the chart it returns;
 * DrawBand then adds to that same chart. Nothing is kept between calls.
 */
#include "report/exceedance_plot.h"

#include <algorithm>
#include <limits>

namespace report {

std::vector<int> LevelRanksOf(const Summary& s) {
  std::vector<int> ranks;
  for (const LevelAmount& a : s.at_least) ranks.push_back(a.ranks.j);
  return ranks;
}

std::vector<svg::Point> ToPoints(const std::vector<CurvePoint>& curve) {
  std::vector<svg::Point> points;
  points.reserve(curve.size());
  for (const CurvePoint& p : curve) points.push_back({p.x, p.y});
  return points;
}

svg::Chart ExceedanceFrame(const std::string& title, int iterations, const std::string& x_label,
                           const std::vector<const ExceedanceCurve*>& curves,
                           const std::vector<BandRow>& band) {
  // Begins as an empty range: with no points lo stays at infinity, above hi, and the test below
  // catches it. Points at 2 and 50 give 2 and 50.
  double lo = std::numeric_limits<double>::infinity(), hi = 0.0;
  for (const ExceedanceCurve* c : curves) {
    for (const CurvePoint& p : c->points) {
      lo = std::min(lo, p.x);
      hi = std::max(hi, p.x);
    }
  }
  for (const BandRow& b : band) {
    // A log axis has no place for 0, so a low end of 0 must not become lo.
    if (b.low > 0) lo = std::min(lo, b.low);
    hi = std::max(hi, b.high);
  }
  if (!(lo <= hi)) {  // no positive amount to draw
    lo = 1.0;
    hi = 10.0;
  }
  return svg::Chart(
      title, "Probability of at least the amount, " + std::to_string(iterations) + " iterations",
      svg::LogAxisCovering(lo, hi, x_label),
      svg::LinearAxisCovering(0.0, 1.0, "Probability of at least the amount"));
}

void DrawBand(svg::Chart& chart, const std::vector<BandRow>& band, const std::string& color,
              const std::string& hover) {
  std::vector<svg::Point> left, right;
  for (const BandRow& b : band) {
    left.push_back({b.low, b.y});
    right.push_back({b.high, b.y});
  }
  chart.Band(left, right, color, 0.16, hover);
}

}  // namespace report
