// Fuzzes the economic report on an area record built from the input bytes:
// the iterations, runs, totals and screenings (counts, NPV sums and amounts
// of any value, lists one too short or long, unknown runs and factors). The
// summary either refuses with one line or every writer's output holds: text
// lines of at most 80 characters (not bytes), JSON that parses, and a sum of two copies
// of the area.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/economic_charts.h"
#include "report/economic_combine.h"
#include "report/economic_csv.h"
#include "report/economic_html.h"
#include "report/economic_json.h"
#include "report/economic_summary.h"
#include "report/economic_text.h"
#include "report/json_report.h"

namespace {

// An amount; not finite only where `any`: the record's loader refuses
// in-place amounts that are not, and the in-place summary relies on it.
float Amount(FuzzedDataProvider& in, bool any) {
  switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
      return 0.0f;
    case 1:
      return any ? std::numeric_limits<float>::infinity() : 1.0f;
    case 2:
      return std::numeric_limits<float>::max();
    case 3:
      return -in.ConsumeFloatingPoint<float>();
    default:
      return static_cast<float>(in.ConsumeIntegralInRange(0, 1000));
  }
}

// n values, now and then one more or one fewer.
std::size_t Length(FuzzedDataProvider& in, int n) {
  const int skew = in.ConsumeIntegralInRange(0, 15);
  return static_cast<std::size_t>(skew == 0 ? n + 1 : skew == 1 ? n - 1 : n);
}

std::vector<record::CommodityAmounts> Commodities(FuzzedDataProvider& in, int n, bool any) {
  std::vector<record::CommodityAmounts> list;
  for (int k = in.ConsumeIntegralInRange(0, 3); k > 0; --k) {
    record::CommodityAmounts c;
    c.code = in.ConsumeIntegralInRange(0, 47);
    for (std::size_t i = Length(in, n); i > 0; --i) c.amounts.push_back(Amount(in, any));
    list.push_back(std::move(c));
  }
  return list;
}

std::vector<std::int32_t> Counts(FuzzedDataProvider& in, int n) {
  std::vector<std::int32_t> v;
  for (std::size_t i = Length(in, n); i > 0; --i) v.push_back(in.ConsumeIntegralInRange(-1, 4));
  return v;
}

record::AreaRecord Area(FuzzedDataProvider& in) {
  record::AreaRecord r;
  const int n = in.ConsumeIntegralInRange(1, 9);
  r.area.short_name = "F";
  r.area.iterations = n;
  r.area.created_at = "2026-01-01T00:00:00+00:00";
  for (int k = in.ConsumeIntegralInRange(0, 3); k > 0; --k) {
    record::Run run;
    run.run_id = static_cast<int>(r.runs.size()) + 1;
    run.model = 17;
    if (in.ConsumeBool()) run.added_at = "2026-01-01T01:00:00+00:00";
    run.amounts = Commodities(in, n, false);
    r.runs.push_back(std::move(run));
  }
  r.totals = Commodities(in, n, false);
  r.state.totals_sha256 = in.ConsumeBool() ? "t" : "u";
  for (int k = in.ConsumeIntegralInRange(0, 2); k > 0; --k) {
    record::EconomicScenario e;
    e.name = in.ConsumeRandomLengthString(20);
    e.currency = in.ConsumeRandomLengthString(5);
    e.totals_sha256 = "t";
    e.price_factors = {1.0};
    if (in.ConsumeBool()) e.price_factors.push_back(in.ConsumeFloatingPoint<double>());
    for (int s = in.ConsumeIntegralInRange(0, 6); s > 0; --s) {
      record::EconomicScope scope;
      scope.run_id = in.ConsumeIntegralInRange(0, 4);
      scope.price_factor = in.ConsumeBool()
                               ? e.price_factors[in.ConsumeIntegralInRange<std::size_t>(
                                     0, e.price_factors.size() - 1)]
                               : in.ConsumeFloatingPoint<double>();
      scope.amounts = Commodities(in, n, true);
      scope.deposits = Counts(in, n);
      scope.economic_deposits = Counts(in, n);
      scope.extrapolated = Counts(in, n);
      scope.no_ore = Counts(in, n);
      for (std::size_t i = Length(in, n); i > 0; --i) {
        scope.npv_sum.push_back(in.ConsumeBool() ? in.ConsumeFloatingPoint<double>()
                                                 : in.ConsumeIntegralInRange(-100, 100));
      }
      e.scopes.push_back(std::move(scope));
    }
    r.economics.push_back(std::move(e));
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  record::AreaRecord record = Area(in);
  report::AreaSummary area;
  std::vector<report::ScenarioSummary> econ;
  std::string err;
  if (!report::SummarizeAreaAndEconomics("F", record, &area, &econ, &err)) {
    if (err.empty() || err.find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  for (const std::string& line : report::EconomicTextReport(area, econ)) {
    std::size_t chars = 0;  // characters of UTF-8 text
    for (char c : line) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (chars > 80) __builtin_trap();
  }
  const std::string json = report::SummaryJson(area, report::EconomicJsonMember(area, econ));
  if (!nlohmann::json::accept(json)) __builtin_trap();
  report::EconomicCsv(area, econ);
  std::vector<std::vector<report::RenderedChart>> charts;
  for (std::size_t k = 0; k < econ.size(); ++k) {
    charts.push_back(report::EconomicCharts(area, econ[k], k));
  }
  report::EconomicHtmlSection(area, econ, charts);
  std::vector<std::string> warnings;
  report::CombineEconomics({area, area}, {econ, econ}, &warnings);
  return 0;
}
