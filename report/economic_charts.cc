/*
 * Builds the charts of one economic scenario: for each charted scope, one per commodity with the
 * in-place curve beside an economic curve per price factor, then one for the sum of the NPVs.
 * EconomicCharts gathers names, strokes and pointers to the series, Exceedance computes the curves
 * and draws them, and Rendered packs the result. The series stay owned by the scenario summary,
 * which must outlive the drawing.
 */
#include "report/economic_charts.h"

#include "common/tables.h"
#include "report/exceedance_curve.h"
#include "report/exceedance_plot.h"
#include "report/number_form.h"
#include "report/svg_chart.h"
#include "report/text_escape.h"

namespace report {
namespace {

// The in-place curve black and thick; the price factors in Okabe and Ito's
// colours (darkened to 3:1 on white, as the area's charts), each with a dash
// pattern of its own for a greyscale print.
constexpr const char* kFactorColors[] = {"#0072B2", "#D55E00", "#009E73", "#B07800",
                                         "#CC79A7", "#3380BF", "#767676"};
constexpr const char* kDashes[] = {"", "8 4", "2 3", "10 3 2 3", "4 2", "1 4"};

// Colours and dashes cycle separately, 7 against 6, so a pair first repeats at i = 42; i = 6 takes
// the last colour with the solid line.
svg::Stroke FactorStroke(std::size_t i) {
  svg::Stroke s;
  s.color = kFactorColors[i % std::size(kFactorColors)];
  s.dash = kDashes[i % std::size(kDashes)];
  s.width = 1.8;
  return s;
}

// The series is borrowed, and the curve starts empty until Exceedance fills it in.
struct Drawn {
  std::string name;
  const CommoditySeries* series;
  svg::Stroke stroke;
  ExceedanceCurve curve;
};

// The chart of `curves`, the band of `band` (an index into curves, or none).
svg::Chart Exceedance(const std::string& title, int n, const std::string& axis,
                      const std::string& unit, std::vector<Drawn>& curves, int band,
                      const std::string& band_of) {
  // These pointers lead into the elements of curves, so that vector must not be resized while they
  // are in use. The curves are computed before the frame because the frame is given the whole set.
  std::vector<const ExceedanceCurve*> drawn;
  for (Drawn& d : curves) {
    d.curve = MakeExceedanceCurve(d.series->sorted, LevelRanksOf(d.series->summary));
    drawn.push_back(&d.curve);
  }
  static const std::vector<BandRow> kNoBand;
  svg::Chart chart =
      ExceedanceFrame(title, n, axis, drawn, band >= 0 ? curves[band].curve.band : kNoBand);
  // A curve may have no band rows, and then the legend gets no entry for a band.
  if (band >= 0 && !curves[band].curve.band.empty()) {
    const Drawn& d = curves[band];
    DrawBand(chart, d.curve.band, d.stroke.color, d.name + ": 95 % intervals of the amounts");
    chart.LegendBox(d.stroke.color, 0.16, band_of);
  }
  for (const Drawn& d : curves) {
    const Summary& s = d.series->summary;
    chart.Line(ToPoints(d.curve.points), d.stroke,
               d.name + ": probability of none " + Fixed(s.p_none, 4) + ", mean " +
                   Readable(s.mean, kDigitGroup) + " " + unit);
    chart.LegendLine(d.stroke, d.name + ", mean " + Readable(s.mean, kDigitGroup) + " " + unit +
                                   ", probability of none " + Fixed(s.p_none, 4));
  }
  return chart;
}

RenderedChart Rendered(std::string id, std::string heading, const svg::Chart& chart) {
  return {std::move(id), std::move(heading), chart.RenderPlot(), chart.LegendHtml(),
          chart.Render()};
}

}  // namespace

// Gives the run ids to chart. A list that begins with 0 is cut to that one scope: 0, 1, 2 becomes
// 0, while 1, 2 stays as it is and an empty list gives no charts.
std::vector<int> ChartedScopes(const ScenarioSummary& s) {
  std::vector<int> ids = ScopeRunIds(s);
  if (!ids.empty() && ids.front() == 0) return {0};
  return ids;
}

std::vector<RenderedChart> EconomicCharts(const AreaSummary& area, const ScenarioSummary& s,
                                          std::size_t index) {
  std::vector<RenderedChart> charts;
  const int n = area.area.iterations;
  // The record's texts made valid UTF-8 before they reach the SVG.
  const std::string name = ValidUtf8(s.basis.name), currency = ValidUtf8(s.basis.currency);
  const std::string money = currency + " of " + std::to_string(s.basis.money_year);
  for (int run_id : ChartedScopes(s)) {
    const std::vector<const EconomicScopeSummary*> scopes = ScopesOf(s, run_id);
    // Supplies what the scope's price factors share: the run, the commodity list and the in-place
    // series. At least one entry per id is required, as front() is read unchecked.
    const EconomicScopeSummary& first = *scopes.front();
    std::string scope_id = "totals", who;
    if (first.run_index < 0) {
      who = area.combined.empty() ? "area totals" : "combined totals";
    } else {
      const record::Run& run = area.runs[first.run_index];
      scope_id = "run" + std::to_string(run.run_id);
      who = "run " + std::to_string(run.run_id) + " (model " + std::to_string(run.model) + ")";
    }
    // The scenario's place, counted from 1, and the scope keep chart ids apart: index 0 with run
    // 17 gives "econ1-run17-npv" for the NPV chart.
    const std::string prefix = "econ" + std::to_string(index + 1) + "-" + scope_id;
    // The scenario's name, which may be long, goes into the legend, which
    // wraps: a title does not.
    const std::string lead = area.area.short_name + " " + who + ": ";
    // The band of price factor 1, else of the first factor.
    std::size_t banded = 0;
    for (std::size_t f = 0; f < scopes.size(); ++f) {
      // The exact comparison works for a factor given as 1, which a double holds exactly. With
      // factors 0.5, 1 and 2 banded becomes 1; with 0.5 and 2 it stays 0.
      if (scopes[f]->price_factor == 1.0) banded = f;
    }
    const std::string factor = ShortestDouble(scopes[banded]->price_factor);
    // The index k is used in the commodities of every factor's scope, so these must hold the same
    // commodities in the same order.
    for (std::size_t k = 0; k < first.commodities.size(); ++k) {
      const int code = first.commodities[k].code;
      std::vector<Drawn> curves;
      svg::Stroke thick;
      thick.width = 2.4;
      // The in-place curve takes position 0, which is why the band index passed below is banded +
      // 1.
      curves.push_back({"In place", &first.commodities[k].in_place, thick, {}});
      for (std::size_t f = 0; f < scopes.size(); ++f) {
        curves.push_back(
            {"Economic, " + name + ", price factor " + ShortestDouble(scopes[f]->price_factor),
             &scopes[f]->commodities[k].economic,
             FactorStroke(f),
             {}});
      }
      const std::string title =
          lead + "economic and in-place " + std::string(common::CommodityName(code));
      charts.push_back(Rendered(
          prefix + "-c" + std::to_string(code), title,
          Exceedance(
              title, n, "Amount, metric tons (logarithmic scale)", "t", curves,
              static_cast<int>(banded) + 1,
              "95 % interval of the economic amount at each probability, price factor " + factor)));
    }
    // No in-place curve comes first here, so a factor's index is also its curve's index and banded
    // is passed unshifted.
    std::vector<Drawn> npv;
    for (std::size_t f = 0; f < scopes.size(); ++f) {
      npv.push_back({name + ", price factor " + ShortestDouble(scopes[f]->price_factor),
                     &scopes[f]->npv,
                     FactorStroke(f),
                     {}});
    }
    const std::string title = lead + "sum of the economic deposits' NPVs";
    charts.push_back(Rendered(
        prefix + "-npv", title,
        Exceedance(title, n, "Sum of NPVs, " + money + " (logarithmic scale)", currency, npv,
                   static_cast<int>(banded),
                   "95 % interval of the sum at each probability, price factor " + factor)));
  }
  return charts;
}

}  // namespace report
