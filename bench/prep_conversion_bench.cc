// Speed of gtprep's normal-score conversions, which dominate its run time.
//
// The model: NVAR = 10 and 19 suites, as many conversions as 19 distinct
// presence masks allow: one suite with all 10 variables, nine with 9 and nine
// with 8 (the tonnage is always present), 1242 conversions counted as gtprep
// orders them, q (q - 1) per suite of q present slots. Reported: conversions per second by that
// count, on one thread and on all cores, with the CPU model in the context.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "common/normal_table.h"
#include "prep/correlations.h"
#include "prep/data_file.h"
#include "prep/empdist.h"
#include "prep/suites.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace {

std::string NormalTableText() {
  std::string text;
  char line[64];
  for (int k = -50; k <= 50; ++k) {
    const double z = k * 0.06;
    std::snprintf(line, sizeof line, "%.6f,%.4f\r\n", 0.5 * std::erfc(-z / std::sqrt(2.0)),
                  z == 0.0 ? 0.0 : z);
    text += line;
  }
  return text;
}

// A small generator of our own so that the data never change.
struct Lcg {
  std::uint32_t state = 20240601u;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  }
};

// The presence masks: all grades; all but grade g; all but grades g and g + 1.
std::vector<int> Masks() {
  std::vector<int> masks = {1023};
  for (int g = 1; g <= 9; ++g) masks.push_back(1023 & ~(1 << g));
  for (int g = 1; g <= 9; ++g) masks.push_back(1023 & ~(1 << g) & ~(1 << (g % 9 + 1)));
  return masks;
}

std::string DataFileText() {
  Lcg lcg;
  std::string text;
  char field[64];
  int n = 0;
  for (int mask : Masks()) {
    for (int d = 0; d < 12; ++d) {
      text += "\"Deposit " + std::to_string(++n) + "\"";
      const double tonnage = std::exp(12.0 + 5.0 * lcg.Next());
      std::snprintf(field, sizeof field, ",%.0f", tonnage);
      text += field;
      for (int v = 1; v < 10; ++v) {
        const double grade = (mask >> v & 1) ? 0.01 + 3.0 * lcg.Next() * lcg.Next() : 0.0;
        std::snprintf(field, sizeof field, ",%.4g", grade);
        text += field;
      }
      text += "\r\n";
    }
  }
  return text;
}

const prep::PrepState& Model() {
  static const prep::PrepState model = [] {
    prep::PrepState state;
    std::string error;
    if (!common::ParseNormalTable("TNTABLE.DAT", NormalTableText(), state.normal, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
    }
    state.def.nmet = 9;
    state.def.codes = {19, 2, 3, 4, 7, 8, 9, 10, 17, 25};
    const std::string data = DataFileText();
    if (!prep::ParseDataFile("BENCH.DAT", data, 10, state.deposits, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
    }
    prep::OrderDeposits(state.deposits);
    prep::FormSuites("BENCH.DAT", state.deposits, state.suites, &error);
    for (const prep::Suite& suite : state.suites) {
      state.mean_products.push_back(prep::MeanProducts(state.deposits, suite));
    }
    prep::RunEmpdist(state, &error);
    return state;
  }();
  return model;
}

std::string CpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("model name", 0) == 0) {
      const std::size_t colon = line.find(':');
      if (colon != std::string::npos) return line.substr(colon + 2);
    }
  }
  return "unknown";
}

int AllCores() {
#ifdef _OPENMP
  return omp_get_num_procs();
#else
  return 1;
#endif
}

void BM_Conversions(benchmark::State& bench) {
  const prep::PrepState& model = Model();
  const prep::ConversionCount count = prep::CountConversions(model);
  if (model.nsuite() != 19 || count.rules != 1242) {
    bench.SkipWithError("the benchmark model does not have 19 suites and 1242 conversions");
    return;
  }
  const int threads = static_cast<int>(bench.range(0));
#ifdef _OPENMP
  omp_set_num_threads(threads);
#endif
  for (auto _ : bench) {
    prep::PrepState state = model;
    prep::CorrelateSuites(state, [](const std::string&) {});
    benchmark::DoNotOptimize(state.factors.data());
  }
  bench.counters["threads"] = threads;
  bench.counters["conversions/s"] =
      benchmark::Counter(count.rules, benchmark::Counter::kIsIterationInvariantRate);
  bench.counters["computed/s"] =
      benchmark::Counter(count.computed, benchmark::Counter::kIsIterationInvariantRate);
  bench.counters["per_thread/s"] = benchmark::Counter(
      static_cast<double>(count.rules) / threads, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_Conversions)
    ->Arg(1)
    ->Arg(AllCores())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::AddCustomContext("cpu_model", CpuModel());
  benchmark::AddCustomContext("cores", std::to_string(AllCores()));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
