/*
 * Draws the charts of an area: exceedance curves per commodity and bars for the deposit counts,
 * for the totals and then for each run. AreaCharts picks the series and runs, ExceedanceChart or
 * CountChart builds an svg::Chart from them, and Rendered turns that into the pieces a report
 * embeds under an id. The curves only point at series inside the AreaSummary, which must therefore
 * outlive the drawing. The iterations must be at least 1, as SummarizeArea ensures, because
 * frequencies are divided by them.
 */
#include "report/charts.h"

#include <algorithm>

#include "common/tables.h"
#include "report/exceedance_curve.h"
#include "report/exceedance_plot.h"
#include "report/number_form.h"
#include "report/svg_chart.h"

namespace report {
namespace {

constexpr const char* kTotalsColor = "#000000";
// Okabe and Ito's palette without its yellow, readable by colour-blind
// readers, its orange, sky blue and grey darkened to a contrast of at least
// 3:1 on white (#E69F00, #56B4E9 and #999999 have 2.25, 2.31 and 2.85).
constexpr const char* kRunColors[] = {"#B07800", "#3380BF", "#009E73", "#0072B2",
                                      "#D55E00", "#CC79A7", "#767676"};
// Every run also has a dash pattern of its own, the totals' line being solid,
// so that a greyscale print tells the curves apart; 7 colours and 6 patterns
// give 42 runs before a pair repeats.
constexpr const char* kDashes[] = {"8 4", "2 3", "10 3 2 3", "4 2", "12 3 2 3 2 3", "1 4"};
constexpr const char* kProbabilityColor = "#0072B2";
constexpr const char* kFrequencyColor = "#B07800";
// Compared with the highest count, not with the number of rows: a highest count of 79 still gives
// paired bars, 80 gives the step line.
constexpr int kSideBySide = 80;

std::string Tons(double v) { return Readable(v, kDigitGroup) + " t"; }
std::string Prob(double v) { return Significant(v, 4); }
// A probability of none as the summary tables write it.
std::string PNone(double v) { return Fixed(v, 4); }

// Colour and dash wrap round separately: index 7 is back at the first colour but has the second
// dash, "2 3", so it differs from index 0.
svg::Stroke RunStroke(std::size_t index) {
  constexpr std::size_t colors = std::size(kRunColors);
  svg::Stroke s;
  s.color = kRunColors[index % colors];
  s.dash = kDashes[index % std::size(kDashes)];
  s.width = 1.8;
  return s;
}

// One curve of an exceedance chart.
struct Curve {
  const CommoditySeries* series;
  std::string name;   // "Area totals", "Run 2, model 17"
  std::string title;  // the model's title, if any
  svg::Stroke stroke;
  ExceedanceCurve points;
};

std::string LevelHover(const std::string& label, const LevelAmount& a) {
  std::string text =
      label + ": at least " + Tons(a.amount) + " with probability " + Prob(a.probability);
  // The interval is left out only when both ends are absent; a single missing end is written as
  // "-".
  if (a.low || a.high) {
    text += " (95 % interval " + (a.low ? Tons(*a.low) : std::string("-")) + " to " +
            (a.high ? Tons(*a.high) : std::string("-")) + ")";
  }
  return text;
}

// An exceedance chart: `curves[0]` is the one whose band and levels are drawn.
svg::Chart ExceedanceChart(const std::string& title, int iterations, std::vector<Curve>& curves) {
  // These pointers lead into the elements of curves, so the vector must not grow or be reordered
  // while they are in use.
  std::vector<const ExceedanceCurve*> drawn;
  for (Curve& c : curves) {
    // All curves are computed before the chart exists, because the frame is made from all of them
    // together.
    c.points = MakeExceedanceCurve(c.series->sorted, LevelRanksOf(c.series->summary));
    drawn.push_back(&c.points);
  }
  svg::Chart chart = ExceedanceFrame(title, iterations, "Amount, metric tons (logarithmic scale)",
                                     drawn, curves.front().points.band);

  const Curve& main = curves.front();
  // Shortens "Run 2, model 17" to "Run 2". A name without a comma, such as "Area totals", stays
  // whole, since find then gives npos.
  const std::string who = main.name.substr(0, main.name.find(','));
  const std::vector<BandRow>& band = main.points.band;
  if (!band.empty()) {
    DrawBand(chart, band, main.stroke.color,
             main.name + ": 95 % intervals of the amounts at probabilities " + Prob(band.back().y) +
                 " to " + Prob(band.front().y));
    chart.LegendBox(main.stroke.color, 0.16,
                    "95 % interval of the amount at each probability (" + who + ")");
  }
  // A run whose amounts are those of the main curve (the only source of the
  // commodity) would vanish under it: it is drawn over it instead, and its
  // legend entry says so.
  const auto coincides = [&main](const Curve& c) {
    // The address test keeps the main curve from counting as its own double. Comparing the sorted
    // amounts ignores which iteration gave which amount, as the curve does.
    return &c != &main && c.series->sorted == main.series->sorted;
  };
  const auto draw = [&chart](const Curve& c) {
    const Summary& s = c.series->summary;
    chart.Line(ToPoints(c.points.points), c.stroke,
               c.name + ": probability of none " + PNone(s.p_none) + ", mean " + Tons(s.mean));
  };
  // Later lines cover earlier ones, so going backwards puts curves[0] above the other runs; the
  // coinciding ones follow in the next loop.
  for (auto it = curves.rbegin(); it != curves.rend(); ++it) {  // the main curve on top
    if (!coincides(*it)) draw(*it);
  }
  for (const Curve& c : curves) {
    if (coincides(c)) draw(c);
  }
  bool marked = false;
  for (const LevelAmount& a : main.series->summary.at_least) {
    // A zero amount has no place on a logarithmic axis, so its level gets no marker, and the
    // legend entry is dropped if none is drawn.
    if (a.amount > 0) {
      chart.Marker(a.amount, a.probability, main.stroke.color, LevelHover(main.name, a));
      marked = true;
    }
  }
  chart.Note(who + ": probability of none " + PNone(main.series->summary.p_none));
  for (const Curve& c : curves) {
    chart.LegendLine(c.stroke, c.name + ", probability of none " + PNone(c.series->summary.p_none) +
                                   (c.title.empty() ? "" : ": " + c.title) +
                                   (coincides(c) ? " (the same curve as " + main.name + ")" : ""));
  }
  if (marked) {
    chart.LegendMarker(main.stroke.color,
                       who + ": the amounts at probability 0.95, 0.9, 0.5, 0.1 and 0.05");
  }
  return chart;
}

RenderedChart Rendered(std::string id, std::string heading, const svg::Chart& chart) {
  return {std::move(id), std::move(heading), chart.RenderPlot(), chart.LegendHtml(),
          chart.Render()};
}

svg::Chart CountChart(const std::string& title, int iterations,
                      const std::vector<record::CountRow>& rows, const std::string& what) {
  int top = 0;
  double ymax = 0.0;
  for (const record::CountRow& r : rows) {
    top = std::max(top, r.deposits);
    // Both series share one axis, so its top must cover the higher of probability and relative
    // frequency.
    ymax = std::max(
        {ymax, static_cast<double>(r.probability), static_cast<double>(r.frequency) / iterations});
  }
  svg::Axis x = svg::LinearAxisCovering(-0.5, top + 0.5, "Number of deposits");
  // Counts are whole numbers, so ticks closer than 1 would label counts that cannot occur.
  x.step = std::max(1.0, svg::NiceStep(top + 1.0));
  svg::Chart chart(title,
                   what + " and simulated frequency / n (n = " + std::to_string(iterations) + ")",
                   x, svg::LinearAxisCovering(0.0, ymax > 0 ? ymax * 1.05 : 1.0, "Probability"));
  // Up to kSideBySide counts the two bars of a count stand side by side;
  // beyond that they would be a pixel wide, so the probabilities are bars
  // and the frequencies a step line over them.
  const bool side_by_side = top < kSideBySide;
  std::vector<svg::Point> steps;
  for (const record::CountRow& r : rows) {
    const std::string count =
        std::to_string(r.deposits) + (r.deposits == 1 ? " deposit" : " deposits");
    const double freq = static_cast<double>(r.frequency) / iterations;
    const std::string simulated = std::to_string(r.frequency) + " of " +
                                  std::to_string(iterations) + " iterations (" + Prob(freq) + ")";
    if (side_by_side) {
      // The pair meets at the count itself: for 3 deposits the bars span 2.58 to 3 and 3 to 3.42,
      // leaving a gap of 0.16 before the pair of 4.
      chart.Bar(r.deposits - 0.42, r.deposits, r.probability, kProbabilityColor,
                count + ": probability " + Prob(r.probability));
      chart.Bar(r.deposits, r.deposits + 0.42, freq, kFrequencyColor, count + ": " + simulated);
    } else {
      chart.Bar(r.deposits - 0.5, r.deposits + 0.5, r.probability, kProbabilityColor,
                count + ": probability " + Prob(r.probability) + ", " + simulated);
      // Two points at one height make the flat part of a step. The next count starts at the same
      // x, 3.5 between 3 and 4, which gives the upright part, so the line follows the order of the
      // rows.
      steps.push_back({r.deposits - 0.5, freq});
      steps.push_back({r.deposits + 0.5, freq});
    }
  }
  if (side_by_side) {
    chart.LegendBox(kProbabilityColor, 1.0, what);
    chart.LegendBox(kFrequencyColor, 1.0, "Simulated frequency / n");
  } else {
    svg::Stroke line;
    line.color = kFrequencyColor;
    line.width = 1.6;
    chart.Line(steps, line, "Simulated frequency / n");
    chart.LegendBox(kProbabilityColor, 1.0, what);
    chart.LegendLine(line, "Simulated frequency / n");
  }
  return chart;
}

// Gives null when the scope lacks the commodity, which is normal: SummarizeArea leaves out those
// that are zero in every iteration.
const CommoditySeries* Find(const Scope& scope, int code) {
  for (const CommoditySeries& c : scope.commodities) {
    if (c.code == code) return &c;
  }
  return nullptr;
}

}  // namespace

std::string RunName(const record::Run& run) {
  return "Run " + std::to_string(run.run_id) + ", model " + std::to_string(run.model);
}

std::string RunLabel(const record::Run& run) {
  return RunName(run) + (run.model_title.empty() ? "" : ": " + run.model_title);
}

// Charts come in reading order, the totals before the runs. Their ids, such as "totals-c1" or
// "run2-counts", stay distinct because SummarizeArea rejects repeated run numbers and repeated
// codes within a scope. It also puts the totals in scopes[0], which is why the loops over runs
// start at 1.
std::vector<RenderedChart> AreaCharts(const AreaSummary& area) {
  std::vector<RenderedChart> charts;
  const int n = area.area.iterations;
  const bool combined = !area.combined.empty();
  const std::string totals_label = combined ? "Combined totals" : "Area totals";
  for (const CommoditySeries& c : area.totals().commodities) {
    std::vector<Curve> curves;
    svg::Stroke thick;
    thick.color = kTotalsColor;
    thick.width = 2.4;
    // The totals go in first because ExceedanceChart takes curves[0] as the main curve.
    curves.push_back({&c, totals_label, "", thick, {}});
    for (std::size_t i = 1; i < area.scopes.size(); ++i) {
      const record::Run& run = area.runs[area.scopes[i].run];
      // A run that was not added has no share in the totals, so it is left out here; it still gets
      // charts of its own below.
      if (!run.added_at) continue;
      if (const CommoditySeries* r = Find(area.scopes[i], c.code)) {
        // The stroke follows the run's place among the scopes, not among these curves, so a run
        // looks the same in every chart even where others are missing.
        curves.push_back({r, RunName(run), run.model_title, RunStroke(i - 1), {}});
      }
    }
    const std::string title = area.area.short_name +
                              (combined ? " combined totals: " : " area totals: ") +
                              std::string(common::CommodityName(c.code));
    charts.push_back(
        Rendered("totals-c" + std::to_string(c.code), title, ExceedanceChart(title, n, curves)));
  }
  if (area.AnyAdded() && !area.area_counts.empty()) {
    std::vector<record::CountRow> rows;
    int top = 0;
    for (const record::CountRow& r : area.area_counts) top = std::max(top, r.deposits);
    // Every count up to the highest, those the record leaves out being 0.
    for (int k = 0; k <= top; ++k) rows.push_back({k, 0.0f, 0});
    for (const record::CountRow& r : area.area_counts) {
      // Rows for counts 0, 2, 3, 5 and 7 fill their places among the 8 made above, while 1, 4 and
      // 6 stay at zero. The test keeps a negative count from being used as an index.
      if (r.deposits >= 0) rows[r.deposits] = r;
    }
    const std::string title = area.area.short_name + " area totals: number of deposits";
    charts.push_back(Rendered("totals-counts", title,
                              CountChart(title, n, rows, "Probability of the combined counts")));
  }

  for (std::size_t i = 1; i < area.scopes.size(); ++i) {
    const record::Run& run = area.runs[area.scopes[i].run];
    const std::string prefix = "run" + std::to_string(run.run_id);
    const std::string who = area.area.short_name + " run " + std::to_string(run.run_id) +
                            " (model " + std::to_string(run.model) + ")";
    // The run's rows are passed as they are, without filling gaps as for the totals.
    if (!run.counts.empty()) {
      const std::string title = who + ": number of deposits";
      charts.push_back(
          Rendered(prefix + "-counts", title,
                   CountChart(title, n, run.counts, "Probability from the counts answered")));
    }
    for (const CommoditySeries& c : area.scopes[i].commodities) {
      std::vector<Curve> curves;
      // With a single curve the run is itself the main one, so the band and level markers are its
      // own, in the stroke it has in the totals charts.
      curves.push_back({&c, RunName(run), run.model_title, RunStroke(i - 1), {}});
      const std::string title = who + ": " + std::string(common::CommodityName(c.code));
      charts.push_back(Rendered(prefix + "-c" + std::to_string(c.code), title,
                                ExceedanceChart(title, n, curves)));
    }
  }
  return charts;
}

}  // namespace report
