#pragma once
// What every exceedance chart of the reports shares: the curves' level
// ranks and points, the frame whose log axis covers the amounts drawn, and
// the 95 % band.

#include <string>
#include <vector>

#include "report/exceedance_curve.h"
#include "report/statistics.h"
#include "report/svg_chart.h"

namespace report {

/// The ranks of a summary's level amounts, whose risers a curve keeps.
std::vector<int> LevelRanksOf(const Summary& s);

std::vector<svg::Point> ToPoints(const std::vector<CurvePoint>& curve);

/// A chart titled `title` of `iterations` iterations, its log amount axis
/// (labelled `x_label`) covering the positive amounts of `curves` and of
/// `band` (1 to 10 when there is none), its probability axis 0 to 1.
svg::Chart ExceedanceFrame(const std::string& title, int iterations, const std::string& x_label,
                           const std::vector<const ExceedanceCurve*>& curves,
                           const std::vector<BandRow>& band);

/// The band's low and high ends at each probability, in `color`.
void DrawBand(svg::Chart& chart, const std::vector<BandRow>& band, const std::string& color,
              const std::string& hover);

}  // namespace report
