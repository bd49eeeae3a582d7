// The whole report of a full-size area: 4999 iterations, 20 runs (all added)
// of 10 commodities each, every run with a count table up to 60 deposits.
//   BM_ReportInMemory: the summary of every scope, then the text, JSON, both
//     CSV files, every chart, the HTML page and the standalone SVG files, in
//     memory.
//   BM_ReportToFolder: kestonr itself on that record, all formats, the files
//     written (synced and renamed) into a temporary folder, the text to a
//     null stream.
// The target is one second on one core for either.
//   BM_WrapLongTitle: the text report's wrapping of one title of 1, 3 and 10
//     MB (words of 7 letters): linear, the target a tenth of a second per MB.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "record/area_record.h"
#include "report/area_summary.h"
#include "report/charts.h"
#include "report/csv_report.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/kestonr.h"
#include "report/svg_chart.h"
#include "report/text_report.h"

namespace {

constexpr int kIterations = 4999, kRuns = 20, kCommodities = 10;

// A deterministic record: amounts from a small linear congruential sequence,
// about a third of the iterations without deposits, log-spread otherwise.
record::AreaRecord FullSizeArea() {
  record::AreaRecord r;
  r.area.short_name = "BENCH";
  r.area.requester = "BENCHMARK";
  r.area.area_name = "A FULL-SIZE AREA";
  r.area.request_date = "01-01-2026";
  r.area.iterations = kIterations;
  std::uint32_t state = 12345;
  const auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  };
  std::vector<std::vector<float>> totals(kCommodities, std::vector<float>(kIterations, 0.0f));
  for (int run = 1; run <= kRuns; ++run) {
    record::Run rr;
    rr.run_id = run;
    rr.model = 100 + run;
    rr.model_title = "BENCHMARK MODEL " + std::to_string(run);
    rr.quantiles = {10, 30, 60};
    rr.seed_state = run;
    rr.added_at = "2026-01-01T00:00:00+00:00";
    for (int k = 0; k <= 60; ++k) rr.counts.push_back({k, 1.0f / 61, kIterations / 61});
    for (int c = 0; c < kCommodities; ++c) {
      record::CommodityAmounts a;
      a.code = c == 0 ? 19 : c;
      for (int i = 0; i < kIterations; ++i) {
        const double u = next();
        const float x = u < 0.33 ? 0.0f : static_cast<float>(std::exp(4.0 + 12.0 * next()));
        a.amounts.push_back(x);
        totals[c][i] += x;
      }
      rr.amounts.push_back(std::move(a));
    }
    r.runs.push_back(std::move(rr));
  }
  for (int c = 0; c < kCommodities; ++c) r.totals.push_back({c == 0 ? 19 : c, totals[c]});
  for (int k = 0; k <= 499; ++k) r.area_counts.push_back({k, 1.0f / 500, k < 499 ? 10 : 9});
  return r;
}

void BM_ReportInMemory(benchmark::State& state) {
  const record::AreaRecord record = FullSizeArea();
  for (auto _ : state) {
    report::AreaSummary area;
    std::string error;
    if (!report::SummarizeArea("BENCH", record, &area, &error)) state.SkipWithError(error.c_str());
    std::size_t bytes = 0;
    for (const std::string& line : report::TextReport(area)) bytes += line.size() + 1;
    bytes += report::SummaryJson(area).size();
    bytes += report::SummaryCsv(area).size();
    bytes += report::IterationsCsv(area).size();
    const std::vector<report::RenderedChart> charts = report::AreaCharts(area);
    bytes += report::HtmlReport(area, charts).size();
    for (const report::RenderedChart& c : charts) bytes += report::svg::Standalone(c.svg).size();
    benchmark::DoNotOptimize(bytes);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["charts"] = static_cast<double>(charts.size());
  }
}
BENCHMARK(BM_ReportInMemory)->Unit(benchmark::kMillisecond);

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BM_ReportToFolder(benchmark::State& state) {
  const record::AreaRecord record = FullSizeArea();
  std::string pattern = std::filesystem::temp_directory_path().string() + "/kestonr-bench-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string dir = pattern;
  std::ofstream(dir + "/BENCH.db").flush();  // the loader stands in for its contents
  const report::RecordLoader load = [&](const std::string&, const std::string&,
                                        record::AreaRecord* r, std::string*) {
    *r = record;
    return record::LoadStatus::kLoaded;
  };
  NullBuffer null;
  std::ostream out(&null), err(&null);
  for (auto _ : state) {
    if (report::Run({"-C", dir, "--output", "out", "BENCH"}, load, out, err) != 0) {
      state.SkipWithError("kestonr failed");
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ReportToFolder)->Unit(benchmark::kMillisecond);

void BM_WrapLongTitle(benchmark::State& state) {
  std::string title;
  while (title.size() < static_cast<std::size_t>(state.range(0)) << 20) title += "COPPER ";
  for (auto _ : state) benchmark::DoNotOptimize(report::Wrap("  ", title));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * title.size()));
}
BENCHMARK(BM_WrapLongTitle)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
