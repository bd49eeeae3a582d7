// A full-size model run: 4999 iterations, quantiles 100, 250, 499 (about 230
// deposits per iteration), a model of 19 suites and NVAR = 10; the whole run
// through the dialogue, the scratch file and the printout, with the console
// on the plain stream. Beside it, the bound: the same draws, lookups and
// roundings in one tight loop with no console and no files.
//
// Beside them, kestone's replay of that run from its record: the same draws
// again, each iteration checked against the record and every deposit handed
// to a visitor that sums it; and the same draws screened under the example
// scenario's three price factors, BM_ScreenedRun (target: at most 1.5 times
// the whole run on one thread).
//
// Measured on the 15-core development machine, shared (load 15 to 20),
// medians of 5 repetitions back to back: BM_WholeRun/1 403 ms,
// BM_ScreenedRun/1 581 ms (1.44 times; it was 1005 ms, 2.4 times, when every
// deposit was costed with its lookups in place and screened again for the
// totals), BM_ScreenedRunAndTotals/1 623 ms (1.55 times); BM_ScreenedRun/8
// 192 ms and /15 237 to 281 ms (590 and 772 ms before). About 400 ms of each
// screened run is the simulation itself; of the screening's 180 ms, pow
// (six per deposit: capacity, four cost equations, the annuity) is 70 ms.
//
// Threads: the argument sets the OpenMP thread count (OMP_NUM_THREADS does the
// same for the program). Counters: deposits per second.

#include <benchmark/benchmark.h>

#ifdef _OPENMP
#include <omp.h>
#endif

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <sstream>
#include <string>

#include "assess/model_params.h"
#include "assess/run_model.h"
#include "assess/scratch_simulation.h"
#include "assess/state.h"
#include "common/clock.h"
#include "common/console_plain.h"
#include "common/model_param_file.h"
#include "common/normal_table.h"
#include "econ/replay.h"
#include "econ/run_inputs.h"
#include "econ/scenario.h"
#include "econ/screening_visitor.h"
#include "engine/deposit_count.h"
#include "engine/generator.h"
#include "engine/sampling.h"
#include "record/record_loader.h"
#include "record/sha256.h"

namespace {

constexpr int kIterations = 4999;
constexpr std::int16_t kQuantiles[] = {100, 250, 499};

void SetThreads(int threads) {
#ifdef _OPENMP
  omp_set_num_threads(threads);
#else
  (void)threads;
#endif
}

std::string SourceDir() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().string();
}

// A deterministic full-size model: 19 suites of 10 variables, log-spaced
// tonnage and grade tables, a lower-triangular factor with unit rows.
assess::LoadedModel FullSizeModel() {
  assess::LoadedModel m;
  m.title = "BENCHMARK MODEL";
  m.nsuite = 19;
  m.nvar = 10;
  for (int v = 0; v < 10; ++v) m.codes[v] = v == 0 ? 19 : v;  // metals 1..9
  std::int32_t state = 4711;
  for (int s = 0; s < 19; ++s) {
    m.proportion[s] = s < 18 ? 0.05f : 0.1f;
    for (int v = 0; v < 10; ++v) {
      const double base = v == 0 ? 1e5 * (1 + s) : 0.01 * (1 + v);
      for (int l = 0; l < 26; ++l)
        m.quantile[s][v][l] = static_cast<float>(base * std::pow(10.0, l / 8.0));
      double squares = 0;
      for (int c = 0; c < v; ++c) {
        const float entry = static_cast<float>((engine::NextUniform(state) - 0.5f) * 0.5);
        m.factor[s][v][c] = entry;
        squares += double(entry) * entry;
      }
      m.factor[s][v][v] = static_cast<float>(std::sqrt(1.0 - squares));
    }
  }
  return m;
}

struct Workspace {
  std::filesystem::path dir;
  common::NormalTable normal;
  assess::LoadedModel model;
  Workspace() {
    dir = std::filesystem::temp_directory_path() / "keston-run-bench";
    std::filesystem::create_directories(dir);
    std::string error;
    if (!common::LoadNormalTable(SourceDir() + "/examples", normal, &error))
      throw std::runtime_error(error);
    model = FullSizeModel();
    model.parameter_file = "MOD1.PAR";
    std::ofstream(dir / "1.DEF", std::ios::binary)
        << "MOD1.GT\r\nMOD1.PAR\r\nBENCHMARK MODEL\r\n9\r\n19,1,2,3,4,5,6,7,8,9\r\n";
    std::ofstream(dir / "MOD1.PAR", std::ios::binary) << common::ModelParameterText(model);
  }
  ~Workspace() { std::filesystem::remove_all(dir); }
};

Workspace& Shared() {
  static Workspace w;
  return w;
}

// The whole run of menu option 2.
void BM_WholeRun(benchmark::State& st) {
  SetThreads(static_cast<int>(st.range(0)));
  Workspace& w = Shared();
  const common::SystemClock clock;
  double deposits = 0;
  for (auto _ : st) {
    std::istringstream in("1\n3\n100,250,499\n\n12345\n");
    std::ostringstream out;
    common::PlainConsole console(in, out);
    assess::Program program;
    program.normal = w.normal;
    program.area.short_name = "BENCH";
    program.area.iterations = kIterations;
    program.area.started = true;
    assess::Env env{console, clock, w.dir.string(), ""};
    assess::RunModel(program, env);
    if (!program.run_to_add) st.SkipWithError("the run did not complete");
    deposits += program.counts.total_deposits;
  }
  st.counters["deposits_per_s"] = benchmark::Counter(deposits, benchmark::Counter::kIsRate);
  st.counters["threads"] = static_cast<double>(st.range(0));
}

// The whole run of menu option 2 in an area with a record: the run, then
// its record written in one transaction (run row, counts, amounts).
void BM_RecordedRun(benchmark::State& st) {
  SetThreads(static_cast<int>(st.range(0)));
  Workspace& w = Shared();
  const common::SystemClock clock;
  const std::string path = (w.dir / "BENCH.db").string();
  for (auto _ : st) {
    st.PauseTiming();
    std::remove(path.c_str());
    std::istringstream in("1\n3\n100,250,499\n\n12345\n");
    std::ostringstream out;
    common::PlainConsole console(in, out);
    auto program = std::make_unique<assess::Program>();
    program->normal = w.normal;
    program->area.short_name = "BENCH";
    program->area.iterations = kIterations;
    program->area.started = true;
    program->record.area = {"BENCH", "R", "F", "12-24-2026", kIterations, "", "bench", ""};
    std::string err;
    if (program->writer.Open(path, "BENCH.db", &err) != record::WriterOpen::kOpen ||
        !program->writer.ReplaceAll(program->record, &err)) {
      st.SkipWithError(err.c_str());
      break;
    }
    assess::Env env{console, clock, w.dir.string(), ""};
    st.ResumeTiming();
    assess::RunModel(*program, env);
    if (program->record_behind || program->record.runs.size() != 1) {
      st.SkipWithError("the run was not recorded");
      break;
    }
    st.PauseTiming();
    program.reset();  // the record closed outside the timing
    st.ResumeTiming();
  }
}

// The bound: the same deviates, count draws, deposit draws and float sums in
// one loop, no console and no files.
void BM_Bound(benchmark::State& st) {
  Workspace& w = Shared();
  engine::CountProbabilities prob{};
  engine::BuildCountTable(3, kQuantiles, -1.0f, prob);
  const engine::CountDraw draw(prob, 499);
  const engine::Sampler sampler(w.normal, w.model);
  double deposits = 0;
  for (auto _ : st) {
    std::int32_t state = 12345;
    assess::Amounts sums{};
    for (int it = 0; it < kIterations; ++it) {
      assess::Amounts amounts{};
      const int n = draw.Draw(engine::NextUniform(state));
      engine::SuiteTrouble trouble;
      for (int d = 0; d < n; ++d) sampler.DrawAndAdd(state, amounts, trouble);
      for (std::size_t c = 0; c < sums.size(); ++c) sums[c] = sums[c] + amounts[c];
      deposits += n;
    }
    benchmark::DoNotOptimize(sums);
  }
  st.counters["deposits_per_s"] = benchmark::Counter(deposits, benchmark::Counter::kIsRate);
}

// The loop alone (scratch file included), to show its share of the run.
void BM_SimulationLoop(benchmark::State& st) {
  SetThreads(static_cast<int>(st.range(0)));
  Workspace& w = Shared();
  engine::CountProbabilities prob{};
  engine::BuildCountTable(3, kQuantiles, -1.0f, prob);
  const engine::CountDraw draw(prob, 499);
  const engine::Sampler sampler(w.normal, w.model);
  std::istringstream in;
  std::ostringstream out;
  common::PlainConsole console(in, out);
  double deposits = 0;
  for (auto _ : st) {
    assess::ResultsFile scratch;
    scratch.Open((w.dir / "LOOP.SCR").string());
    std::int32_t state = 12345;
    assess::SimulationOutput result;
    assess::Simulate(sampler, draw, kIterations, 499, state, scratch, console, result);
    deposits += result.total_deposits;
  }
  st.counters["deposits_per_s"] = benchmark::Counter(deposits, benchmark::Counter::kIsRate);
}

// The machine's ceiling: the bound's iterations split over threads with no
// ordering, no blocks and no files (the loop cannot beat this).
void BM_BoundAllThreads(benchmark::State& st) {
  [[maybe_unused]] const int threads = static_cast<int>(st.range(0));
  Workspace& w = Shared();
  engine::CountProbabilities prob{};
  engine::BuildCountTable(3, kQuantiles, -1.0f, prob);
  const engine::CountDraw draw(prob, 499);
  const engine::Sampler sampler(w.normal, w.model);
  double deposits = 0;
  for (auto _ : st) {
    double drawn = 0;
#ifdef _OPENMP
#pragma omp parallel for schedule(dynamic, 16) num_threads(threads) reduction(+ : drawn)
#endif
    for (int it = 0; it < kIterations; ++it) {
      std::int32_t state = engine::Jump(12345, 1000003ull * it);
      assess::Amounts amounts{};
      const int n = draw.Draw(engine::NextUniform(state));
      engine::SuiteTrouble trouble;
      for (int d = 0; d < n; ++d) sampler.DrawAndAdd(state, amounts, trouble);
      benchmark::DoNotOptimize(amounts);
      drawn += n;
    }
    deposits += drawn;
  }
  st.counters["deposits_per_s"] = benchmark::Counter(deposits, benchmark::Counter::kIsRate);
}

// Sums every visited deposit, as a pricing of the deposits would visit them.
struct SummingVisitor : engine::DepositVisitor {
  double tonnage = 0, contained = 0;
  void Visit(int, int, float ore_tonnage, std::span<const float> amounts) override {
    tonnage += ore_tonnage;
    for (float a : amounts) contained += a;
  }
};

// The full-size run recorded once, its record loaded and its inputs read:
// what the replays start from. false with `err`.
bool RecordedRun(Workspace& w, record::AreaRecord* area, econ::RunInputs* inputs,
                 std::string* err) {
  static bool made = false;
  const std::string path = (w.dir / "REPLAY.db").string();
  if (!made) {
    std::remove(path.c_str());
    std::filesystem::copy_file(SourceDir() + "/examples/TNTABLE.DAT", w.dir / "TNTABLE.DAT",
                               std::filesystem::copy_options::overwrite_existing);
    std::istringstream in("1\n3\n100,250,499\n\n12345\n");
    std::ostringstream out;
    common::PlainConsole console(in, out);
    const common::SystemClock clock;
    auto program = std::make_unique<assess::Program>();
    program->normal = w.normal;
    std::ifstream table(w.dir / "TNTABLE.DAT", std::ios::binary);
    // The table's bytes go into the record with the run, checked against its digest.
    program->tntable_bytes.assign(std::istreambuf_iterator<char>(table),
                                  std::istreambuf_iterator<char>());
    program->tntable_sha256 = record::Sha256Hex(program->tntable_bytes);
    program->area.short_name = "REPLAY";
    program->area.iterations = kIterations;
    program->area.started = true;
    program->record.area = {"REPLAY", "R", "F", "12-24-2026", kIterations, "", "bench", ""};
    program->record.area_counts = {{0, 1.0f, kIterations}};  // as a new area has them
    if (program->writer.Open(path, "REPLAY.db", err) != record::WriterOpen::kOpen ||
        !program->writer.ReplaceAll(program->record, err)) {
      return false;
    }
    assess::Env env{console, clock, w.dir.string(), ""};
    assess::RunModel(*program, env);
    if (program->record.runs.size() != 1) {
      const std::string text = out.str();
      *err = "the run was not recorded: " + text.substr(text.size() > 600 ? text.size() - 600 : 0);
      return false;
    }
    made = true;
  }
  if (record::LoadRecord(path, area, err) != record::LoadStatus::kLoaded) return false;
  if (area->runs.size() != 1) {
    *err = "the record holds " + std::to_string(area->runs.size()) + " runs, not 1";
    return false;
  }
  return econ::ReadRunInputs(w.dir.string(), area->runs[0], area->inputs, inputs, err);
}

// The replay of the recorded full-size run, inputs read and record loaded
// outside the timing.
void BM_ReplayWithVisitor(benchmark::State& st) {
  SetThreads(static_cast<int>(st.range(0)));
  Workspace& w = Shared();
  record::AreaRecord area;
  econ::RunInputs inputs;
  std::string err;
  if (!RecordedRun(w, &area, &inputs, &err)) {
    st.SkipWithError(err.c_str());
    return;
  }
  double deposits = 0;
  for (auto _ : st) {
    SummingVisitor visitor;
    if (!econ::ReplayRun("REPLAY", area, area.runs[0], inputs, &visitor, &err)) {
      st.SkipWithError(err.c_str());
      break;
    }
    benchmark::DoNotOptimize(visitor.contained);
    deposits += area.runs[0].total_deposits;
  }
  st.counters["deposits_per_s"] = benchmark::Counter(deposits, benchmark::Counter::kIsRate);
  st.counters["threads"] = static_cast<double>(st.range(0));
}

// Takes every iteration, as a replay does once it has checked it.
struct TakeAll : engine::IterationTaker {
  bool Take(int, int, const engine::Amounts&, const std::vector<engine::SuiteTrouble>&) override {
    return true;
  }
};

// The full-size run's draws screened under the example scenario's three
// price factors: a depth, costs, revenue and NPV per deposit and factor,
// tallied per iteration for the run and for the totals (the run added).
// Compare with BM_WholeRun/1; the target is at most 1.5 times it.
// BM_ScreenedRunAndTotals: the same in an area of two added runs, whose
// totals are a tally of their own (the area's second run is not replayed).
void Screened(benchmark::State& st, int runs) {
  SetThreads(static_cast<int>(st.range(0)));
  Workspace& w = Shared();
  std::ifstream file(SourceDir() + "/examples/economic-example.toml", std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(file), {});
  econ::Scenario scenario;
  std::vector<std::string> problems;
  if (!econ::ParseScenario("economic-example.toml", text, &scenario, &problems) ||
      scenario.price_factors.size() != 3) {
    st.SkipWithError("the example scenario does not read as three price factors");
    return;
  }
  record::AreaRecord area;
  area.area.iterations = kIterations;
  area.runs.resize(static_cast<std::size_t>(runs));
  for (record::Run& run : area.runs) {
    run.model = 1;
    run.seed_state = 12345;
    run.added_at = "bench";
  }
  engine::CountProbabilities prob{};
  engine::BuildCountTable(3, kQuantiles, -1.0f, prob);
  const engine::CountDraw draw(prob, 499);
  const engine::Sampler sampler(w.normal, w.model);
  const std::vector<int> variables = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  double deposits = 0;
  for (auto _ : st) {
    econ::ScreeningVisitor visitor(scenario, area,
                                   std::vector<std::vector<int>>(area.runs.size(), variables));
    visitor.BeginRun(0);
    TakeAll taker;
    engine::LoopOutput out;
    std::int32_t state = 12345;
    engine::Simulate(sampler, draw, kIterations, state, taker, out, &visitor);
    for (std::int32_t n : visitor.run(0).results()[0].deposits) deposits += n;
    benchmark::DoNotOptimize(visitor.totals()->results()[0].economic_deposits.data());
  }
  st.counters["deposits_per_s"] = benchmark::Counter(deposits, benchmark::Counter::kIsRate);
  st.counters["threads"] = static_cast<double>(st.range(0));
}

void BM_ScreenedRun(benchmark::State& st) { Screened(st, 1); }
void BM_ScreenedRunAndTotals(benchmark::State& st) { Screened(st, 2); }

}  // namespace

BENCHMARK(BM_ReplayWithVisitor)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScreenedRun)->Arg(1)->Arg(8)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScreenedRunAndTotals)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoundAllThreads)
    ->Arg(1)
    ->Arg(8)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SimulationLoop)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bound)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecordedRun)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WholeRun)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
