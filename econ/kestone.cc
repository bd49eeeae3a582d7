#include "econ/kestone.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <ostream>

#include "common/file_open.h"
#include "common/interrupt.h"
#include "common/model_def.h"
#include "common/version.h"
#include "econ/command_line.h"
#include "econ/deposits_csv.h"
#include "econ/replay.h"
#include "econ/run_inputs.h"
#include "econ/scenario.h"
#include "econ/screening_visitor.h"
#include "record/area_lock.h"
#include "record/record_loader.h"

namespace econ {
namespace {

constexpr const char* kUsage =
    "Usage: kestone [-C DIR] [OPTIONS] SCENARIO.toml SHORT...\n"
    "       kestone [-C DIR] [--deposits FILE.csv] SHORT...\n"
    "\n"
    "Replays every model run recorded in the assessment records SHORT.db, from\n"
    "the run's recorded generator state on the model files it read, and checks\n"
    "each iteration's amounts and the generator's final state against the record.\n"
    "With a scenario (docs/economic.md), every replayed deposit is also screened:\n"
    "given a depth, a mine and a mill, costed and priced, and called economic when\n"
    "its net present value exceeds the hurdle, under each price factor.\n"
    "\n"
    "  -C DIR            the folder of the areas, their models and TNTABLE.DAT\n"
    "  SCENARIO.toml     the costs, prices and depths to screen with (relative to -C)\n"
    "  --deposits FILE   write every replayed deposit to FILE (CSV, relative to -C);\n"
    "                    with a scenario, one row per deposit and price factor with\n"
    "                    its screening (the runs' deposits; the totals hold the\n"
    "                    same deposits again and are not written)\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0; 2 for a usage error or an area that cannot be replayed\n"
    "or a scenario with problems (nothing is written); 1 when the output cannot\n"
    "be written.\n";

struct Area {
  std::string short_name;
  std::unique_ptr<record::AreaLock> lock;
  record::AreaRecord record;
  std::vector<RunInputs> inputs;  ///< per run, in run order
};

// The commodities of a run's variables 2..NVAR, from its definition bytes.
std::vector<int> VariableCodes(const RunInputs& inputs) {
  common::ModelDefinition def;
  std::string error;
  if (!common::ParseModelDefinition(inputs.definition_name, inputs.definition, def, &error))
    return {};
  return std::vector<int>(def.codes.begin() + (def.codes.empty() ? 0 : 1), def.codes.end());
}

// Reads and checks the scenario whole; its problems go to `err`, one a line.
bool ReadScenario(const Options& options, Scenario* scenario, std::ostream& err) {
  std::string text, error;
  if (common::ReadFileAt(common::PathIn(options.dir, options.scenario), options.scenario, text,
                         &error) != common::OpenStatus::kOk) {
    err << error << "\n";
    return false;
  }
  std::vector<std::string> problems;
  if (ParseScenario(options.scenario, text, scenario, &problems)) return true;
  for (const std::string& problem : problems) err << problem << "\n";
  return false;
}

std::string FactorText(double factor) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, factor).ptr);
}

// One line per price factor of a scope: how many of its deposits are economic.
void PrintScope(std::ostream& out, const std::string& short_name, const std::string& scope,
                const EconomicTally& tally) {
  for (const FactorResults& r : tally.results()) {
    long long deposits = 0, economic = 0, extrapolated = 0;
    for (std::size_t i = 0; i < r.deposits.size(); ++i) {
      deposits += r.deposits[i];
      economic += r.economic_deposits[i];
      extrapolated += r.extrapolated[i];
    }
    out << short_name << ": " << scope << ", PRICE FACTOR " << FactorText(r.factor) << ": "
        << economic << " OF " << deposits << " DEPOSITS ECONOMIC, " << extrapolated
        << " EXTRAPOLATED\n";
  }
}

bool Prepare(const std::string& dir, Area& area, std::string* err) {
  // An area without a record is refused before its lock file is made.
  const std::string name = record::RecordFileName(area.short_name);
  std::string path;
  if (common::FindFile(dir, name, path) != common::OpenStatus::kOk) {
    // The loader's line for it ("A.db: NO ASSESSMENT RECORD - ...").
    if (record::LoadRecord(dir, name, &area.record, err) == record::LoadStatus::kLoaded) {
      *err = name + ": CHANGED WHILE IT WAS READ";
    }
    return false;
  }
  area.lock = std::make_unique<record::AreaLock>();
  if (area.lock->Take(dir, area.short_name, err) != record::AreaLock::Result::kTaken) return false;
  if (record::LoadRecord(dir, name, &area.record, err) != record::LoadStatus::kLoaded) return false;
  for (const record::Run& run : area.record.runs) {
    RunInputs inputs;
    if (!ReadRunInputs(dir, run, area.record.inputs, &inputs, err)) return false;
    area.inputs.push_back(std::move(inputs));
  }
  return true;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  std::string error;
  if (!ParseCommandLine(args, &options, &error)) {
    err << error << "\n";
    return 2;
  }
  if (options.help) {
    out << kUsage;
    return 0;
  }
  if (options.version) {
    out << "kestone " << common::kVersion << "\n";
    return 0;
  }
  Scenario scenario;
  const bool screening = !options.scenario.empty();
  if (screening && !ReadScenario(options, &scenario, err)) return 2;

  std::vector<Area> areas(options.areas.size());
  for (std::size_t a = 0; a < areas.size(); ++a) {
    areas[a].short_name = options.areas[a];
    if (!Prepare(options.dir, areas[a], &error)) {
      err << error << "\n";
      return 2;
    }
  }

  std::unique_ptr<DepositsCsv> csv;
  if (!options.deposits.empty()) {
    std::vector<int> codes;
    for (const Area& area : areas) {
      for (const RunInputs& inputs : area.inputs) {
        for (int code : VariableCodes(inputs)) {
          if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
        }
      }
    }
    std::sort(codes.begin(), codes.end());
    csv = std::make_unique<DepositsCsv>(codes, screening);
    if (!csv->Create(common::PathIn(options.dir, options.deposits), &error)) {
      err << error << "\n";
      return 1;
    }
  }

  std::vector<std::unique_ptr<ScreeningVisitor>> screens;
  for (const Area& area : areas) {
    const std::size_t runs = area.record.runs.size();
    engine::DepositVisitor* visitor = csv.get();
    if (screening) {
      std::vector<std::vector<int>> codes;
      for (const RunInputs& inputs : area.inputs) codes.push_back(VariableCodes(inputs));
      EachDeposit each;
      if (csv) {
        DepositsCsv* file = csv.get();
        each = [file](double factor, double depth, const DepositResult& result) {
          file->Screened(factor, depth, result);
        };
      }
      screens.push_back(std::make_unique<ScreeningVisitor>(scenario, area.record, std::move(codes),
                                                           csv.get(), std::move(each)));
      visitor = screens.back().get();
    }
    for (std::size_t r = 0; r < runs; ++r) {
      const record::Run& run = area.record.runs[r];
      err << area.short_name << ": REPLAYING RUN " << run.run_id << " (" << r + 1 << " OF " << runs
          << ")" << std::endl;
      if (csv) csv->BeginRun(area.short_name, run.run_id, VariableCodes(area.inputs[r]));
      if (screening) screens.back()->BeginRun(r);
      if (!ReplayRun(area.short_name, area.record, run, area.inputs[r], visitor, &error)) {
        err << error << "\n";
        return 2;  // the staged CSV goes with `csv`
      }
    }
  }
  common::SafePoint();  // a signal during the last run ends the program before the rename
  if (csv && !csv->Commit(&error)) {
    err << error << "\n";
    return 1;
  }
  for (std::size_t a = 0; a < areas.size(); ++a) {
    const Area& area = areas[a];
    out << area.short_name << ": " << area.record.runs.size()
        << " RUNS REPLAYED, EQUAL TO THE RECORD\n";
    if (!screening) continue;
    for (std::size_t r = 0; r < area.record.runs.size(); ++r)
      PrintScope(out, area.short_name, "RUN " + std::to_string(area.record.runs[r].run_id),
                 screens[a]->run(r));
    if (screens[a]->totals() != nullptr)
      PrintScope(out, area.short_name, "TOTALS", *screens[a]->totals());
  }
  if (csv) out << options.deposits << ": " << csv->deposits() << " DEPOSITS WRITTEN\n";
  return 0;
}

}  // namespace econ
