// Recording in the area's record: a completed run of 4999 iterations (the
// run of assess_run_bench, recorded with 10 commodities as that model gives,
// and with 20; at most 3 ms for 10), an addition, and loading the record
// back as a resume and kestonr do (2, 20 and 50 runs, the arrays' checks
// included; the file's bytes per amount as a counter).
// One transaction each, synchronous=FULL, WAL, in a folder on disk (TMPDIR).
// Real time, since the commit waits for the disk.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "record/area_record.h"
#include "record/record_loader.h"
#include "record/record_writer.h"

namespace {

constexpr int kIterations = 4999;

// A record folder that lives as long as one benchmark.
struct Folder {
  std::filesystem::path dir;
  Folder() {
    dir = std::filesystem::temp_directory_path() /
          ("keston-record-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~Folder() { std::filesystem::remove_all(dir); }
  std::string Db() const { return (dir / "BENCH.db").string(); }
};

record::AreaRecord NewArea() {
  record::AreaRecord r;
  r.area = {"BENCH",      "BENCHMARK", "BENCHMARK AREA",
            "03-03-1994", kIterations, "1994-03-03T09:15:02+01:00",
            "1.0.0",      ""};
  r.area_counts = {{0, 1.0f, kIterations}};
  r.state.totals_sha256 = std::string(64, '0');
  return r;
}

// Amounts as a run gives them: non-zero in most iterations, all different.
std::vector<record::CommodityAmounts> Amounts(int commodities) {
  std::vector<record::CommodityAmounts> columns;
  for (int c = 1; c <= commodities; ++c) {
    record::CommodityAmounts column{c, {}};
    for (int k = 0; k < kIterations; ++k) {
      column.amounts.push_back(k % 7 == 0 ? 0.0f : static_cast<float>(k * 1.37 * c + 0.1));
    }
    columns.push_back(std::move(column));
  }
  return columns;
}

record::Run FullRun(int commodities) {
  record::Run run;
  run.model = 1;
  run.model_title = "BENCHMARK MODEL";
  run.definition_sha256 = run.parameter_sha256 = run.tntable_sha256 = std::string(64, 'a');
  run.parameter_file = "MOD1.PAR";
  run.quantiles = {100, 250, 499};
  run.seed_state = 12345;
  run.end_state = 54321;
  // 4999 iterations: each count 10 times but 499, 9 times; the deposits and
  // draws follow from them (iterations + 11 draws per deposit).
  run.total_deposits = 1'247'001.0f;
  run.draws = 4999 + 11 * 1'247'001;
  run.started_at = run.finished_at = "1994-03-03T09:16:00+01:00";
  run.printout = "BENCH.1";
  for (int d = 0; d <= 499; ++d) run.counts.push_back({d, 0.002f, d == 499 ? 9 : 10});
  run.amounts = Amounts(commodities);
  return run;
}

void Check(benchmark::State& st, bool ok, const std::string& err) {
  if (!ok) st.SkipWithError(err.c_str());
}

// Option 2's record: the run row, 500 count rows and the amounts. The record
// is started again every 8 runs so that it stays the size of a worked area.
void BM_RecordRun(benchmark::State& st) {
  const int commodities = static_cast<int>(st.range(0));
  Folder folder;
  record::RecordWriter writer;
  std::string err;
  Check(st, writer.Open(folder.Db(), "BENCH.db", &err) == record::WriterOpen::kOpen, err);
  Check(st, writer.ReplaceAll(NewArea(), &err), err);
  record::Run run = FullRun(commodities);
  record::ResumeState state = NewArea().state;
  int run_id = 0;
  for (auto _ : st) {
    if (run_id == 8) {
      st.PauseTiming();
      Check(st, writer.ReplaceAll(NewArea(), &err), err);
      run_id = 0;
      st.ResumeTiming();
    }
    run.run_id = ++run_id;
    state.pending_run = run_id;
    Check(st, writer.RecordRun(run, state, {}, {}, &err), err);
  }
  st.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(st.iterations()) * commodities * kIterations,
                         benchmark::Counter::kIsRate);
}

// Option 4's record: the totals of 20 commodities and the area counts.
void BM_RecordAddition(benchmark::State& st) {
  Folder folder;
  record::RecordWriter writer;
  std::string err;
  record::AreaRecord area = NewArea();
  area.runs = {FullRun(20)};
  area.runs[0].run_id = 1;
  Check(st, writer.Open(folder.Db(), "BENCH.db", &err) == record::WriterOpen::kOpen, err);
  Check(st, writer.ReplaceAll(area, &err), err);
  const std::vector<record::CommodityAmounts> totals = Amounts(20);
  const std::vector<record::CountRow> counts = area.runs[0].counts;
  const record::ResumeState state = area.state;
  for (auto _ : st) {
    Check(st,
          writer.RecordAddition(1, "1994-03-03T09:17:00+01:00", totals, counts, state, {}, &err),
          err);
  }
}

// A resume's or kestonr's read, the record's checks included: an area of
// `runs` runs of 10 commodities (the benchmark model's) and its totals. The
// file's bytes per amount kept (iteration and commodity) are a counter.
void BM_LoadRecord(benchmark::State& st) {
  const int runs = static_cast<int>(st.range(0));
  Folder folder;
  std::string err;
  {
    record::RecordWriter writer;
    record::AreaRecord area = NewArea();
    for (int r = 1; r <= runs; ++r) {
      area.runs.push_back(FullRun(10));
      area.runs.back().run_id = r;
    }
    // Run 1 added: the totals are its amounts (0 + x in 4-byte arithmetic).
    area.runs.front().added_at = "1994-03-03T09:17:00+01:00";
    area.totals = Amounts(10);
    Check(st, writer.Open(folder.Db(), "BENCH.db", &err) == record::WriterOpen::kOpen, err);
    Check(st, writer.ReplaceAll(area, &err), err);
  }  // closed: the WAL is back in the file
  for (auto _ : st) {
    record::AreaRecord loaded;
    Check(st, record::LoadRecord(folder.Db(), &loaded, &err) == record::LoadStatus::kLoaded, err);
    benchmark::DoNotOptimize(loaded);
  }
  const double amounts = static_cast<double>(runs + 1) * 10 * kIterations;
  st.counters["bytes_per_amount"] =
      static_cast<double>(std::filesystem::file_size(folder.Db())) / amounts;
}

}  // namespace

BENCHMARK(BM_RecordRun)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecordAddition)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadRecord)->Arg(2)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
