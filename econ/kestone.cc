/*
 * Takes the command line through to the stored screenings. Run reads the scenario, lets Prepare
 * lock and load each area, opens the staged deposits file, and replays the runs through a visitor.
 * With a scenario that visitor is the area's ScreeningVisitor, which is also handed the deposits
 * file; without one it is the deposits file itself or nothing. Only after the last replay is the
 * file renamed into place, and only then are the screenings stored. The vectors for areas, screens
 * and codes share one index, so they must be filled in the same order.
 */
#include "econ/kestone.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <memory>
#include <ostream>

#include "common/file_open.h"
#include "common/interrupt.h"
#include "common/model_def.h"
#include "common/version.h"
#include "econ/command_line.h"
#include "econ/deposits_csv.h"
#include "econ/economic_record.h"
#include "econ/replay.h"
#include "econ/run_inputs.h"
#include "econ/scenario.h"
#include "econ/screening_visitor.h"
#include "record/area_lock.h"
#include "record/local_time.h"
#include "record/record_loader.h"
#include "record/record_upgrade.h"
#include "record/record_writer.h"
#include "record/write_failure.h"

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
    "its net present value exceeds the hurdle, under each price factor, and the\n"
    "results are stored in each area's record (the same scenario name again\n"
    "replaces them; an older record format is upgraded, its backup kept).\n"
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
    "or a scenario with problems (nothing is written); 1 when the output or a\n"
    "record cannot be written.\n";

// What Prepare gathers for one area and Run uses to its end. inputs[r] belongs to record.runs[r].
// The lock sits behind a pointer and is released when the Area goes, so the Area must live until
// its screening is stored.
struct Area {
  std::string short_name;
  std::string record_path;  ///< the record file found, and its name
  std::string record_name;
  std::unique_ptr<record::AreaLock> lock;
  record::AreaRecord record;
  std::vector<RunInputs> inputs;  ///< per run, in run order
};

// The commodities of a run's variables 2..NVAR, from its definition bytes.
std::vector<int> VariableCodes(const RunInputs& inputs) {
  common::ModelDefinition def;
  std::string error;
  // The parse error is dropped here because ReplayRun parses the same bytes again and reports it.
  if (!common::ParseModelDefinition(inputs.definition_name, inputs.definition, def, &error))
    return {};
  // Skips the first code, that of variable 1: codes 19, 2 give just 2. The test for an empty list
  // keeps the start from moving past the end.
  return std::vector<int>(def.codes.begin() + (def.codes.empty() ? 0 : 1), def.codes.end());
}

// Reads and checks the scenario whole; its problems go to `err`, one a line.
bool ReadScenario(const Options& options, Scenario* scenario, std::string* text,
                  std::ostream& err) {
  // A file that cannot be read gives one line. A file that reads but does not parse gives a line
  // for each problem, so the user can mend them in one go.
  std::string error;
  if (common::ReadFileAt(common::PathIn(options.dir, options.scenario), options.scenario, *text,
                         &error) != common::OpenStatus::kOk) {
    err << error << "\n";
    return false;
  }
  std::vector<std::string> problems;
  if (ParseScenario(options.scenario, *text, scenario, &problems)) return true;
  for (const std::string& problem : problems) err << problem << "\n";
  return false;
}

std::string FactorText(double factor) {
  char text[32];
  // to_chars writes the shortest text that reads back as the same double, whatever the locale: 0.5
  // gives "0.5" and 1.0 gives "1". The longest such text has 24 characters, so the buffer
  // suffices.
  return std::string(text, std::to_chars(text, text + sizeof text, factor).ptr);
}

// One line per price factor of a scope: how many of its deposits are economic.
void PrintScope(std::ostream& out, const std::string& short_name, const std::string& scope,
                const EconomicTally& tally) {
  for (const FactorResults& r : tally.results()) {
    // The counts per iteration are 32-bit; their sum over the iterations is taken in a wider type.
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

// Fills `area` in a fixed order: find the record, take the lock, load the record, then read each
// run's inputs. On false, `err` holds the reason. A record that was not found but then loads has
// appeared between the two looks, and is refused too.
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
  // Taken before the record is loaded, so that what is read here is still what the file holds when
  // Store writes to it, as far as other programs respect the lock.
  if (area.lock->Take(dir, area.short_name, err) != record::AreaLock::Result::kTaken) return false;
  // This load also yields the path of the file found, which Store later opens for writing.
  if (record::LoadRecord(dir, name, &area.record, err, &area.record_path) !=
      record::LoadStatus::kLoaded) {
    return false;
  }
  std::string folder;
  common::SplitPath(area.record_path, folder, area.record_name);
  for (const record::Run& run : area.record.runs) {
    RunInputs inputs;
    // The first run whose inputs cannot be read refuses the whole area; a record is not replayed
    // in part.
    if (!ReadRunInputs(dir, run, area.record.inputs, &inputs, err)) return false;
    area.inputs.push_back(std::move(inputs));
  }
  return true;
}

// Only 1 takes the singular: "1 RUN", but "0 RUNS" and "3 RUNS".
std::string Counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Stores the area's screening in its record in one transaction, an older
// format upgraded first (its numbered backup kept) as kestonb upgrades it.
// false with the failure's line on `err`.
bool Store(const std::string& dir, const Area& area, const record::EconomicScenario& screening,
           std::ostream& out, std::ostream& err) {
  const std::string& name = area.record_name;
  // Counts as success, so the exit status stays as it was, and the record is neither opened nor
  // upgraded.
  if (area.record.runs.empty()) {
    out << name << ": NO RUNS TO SCREEN - NOTHING STORED\n";
    return true;
  }
  record::RecordWriter writer;
  std::string line, note;
  // Asks the writer for its last error at the moment of the call, so it must be called straight
  // after the step that failed. It returns false so that a caller can return its result directly.
  const auto not_stored = [&] {
    err << name << ": " << record::FailureCause(writer.last_error())
        << " - THE SCREENING IS NOT STORED\n";
    return false;
  };
  if (writer.Open(area.record_path, name, &line) != record::WriterOpen::kOpen) return not_stored();
  if (!record::UpgradeRecord(writer, dir, area.short_name, name, area.record, &note, &line)) {
    err << line << "\n";  // the upgrade's own line, as kestonb gives it
    return false;
  }
  // Printed before the screening is written: the upgrade has happened by then, and the user should
  // learn of it even if the next step fails.
  if (!note.empty()) err << note << std::endl;
  if (!writer.RecordEconomics(screening, &line)) return not_stored();
  const bool totals = !screening.totals_sha256.empty();
  out << name << ": SCENARIO \"" << screening.name << "\" STORED ("
      << Counted(screening.price_factors.size(), "PRICE FACTOR", "PRICE FACTORS") << ", "
      << Counted(area.record.runs.size(), "RUN", "RUNS") << (totals ? " AND THE TOTALS" : "")
      << ")\n";
  return true;
}

}  // namespace

// Until the deposits file is in place the first failure ends the program; after that a failure in
// one area leaves the others to be stored.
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
  std::string scenario_text;
  // Decides between replay alone and replay with screening; the later branches ask this flag.
  const bool screening = !options.scenario.empty();
  // Comes before any area is touched, so a scenario with problems is refused before locks are
  // taken or records loaded.
  if (screening && !ReadScenario(options, &scenario, &scenario_text, err)) return 2;

  // Every area is prepared before the first replay, so a refusal of the last one costs no replay
  // time. The locks live in this vector.
  std::vector<Area> areas(options.areas.size());
  for (std::size_t a = 0; a < areas.size(); ++a) {
    areas[a].short_name = options.areas[a];
    if (!Prepare(options.dir, areas[a], &error)) {
      err << error << "\n";
      return 2;
    }
  }

  std::unique_ptr<DepositsCsv> csv;
  // The file has one set of columns for all areas, so it needs the codes of every run: runs with
  // 2, 4 and 3, 2 together give 2, 3, 4.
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

  // Filled only with a scenario, one per area. `visitor` below points at an element's object,
  // which stays where it is when the vector grows.
  std::vector<std::unique_ptr<ScreeningVisitor>> screens;
  std::vector<std::vector<std::vector<int>>> area_codes;  // per area, per run
  for (const Area& area : areas) {
    const std::size_t runs = area.record.runs.size();
    // Null when neither a deposits file nor a scenario was given; ReplayRun then just checks the
    // run against the record.
    engine::DepositVisitor* visitor = csv.get();
    if (screening) {
      std::vector<std::vector<int>> codes;
      for (const RunInputs& inputs : area.inputs) codes.push_back(VariableCodes(inputs));
      // A copy, because `codes` is moved into the visitor below while EconomicRecordOf needs the
      // same lists after the replays.
      area_codes.push_back(codes);
      EachDeposit each;
      if (csv) {
        // The callback holds a bare pointer. It stays valid because `csv` is declared before
        // `screens` and so is destroyed after them.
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
      // std::endl flushes, so the line is visible while the run is being replayed.
      err << area.short_name << ": REPLAYING RUN " << run.run_id << " (" << r + 1 << " OF " << runs
          << ")" << std::endl;
      // Both BeginRun calls must come before ReplayRun, whose deposits belong to the run announced
      // last.
      if (csv) csv->BeginRun(area.short_name, run.run_id, VariableCodes(area.inputs[r]));
      if (screening) screens.back()->BeginRun(r);
      if (!ReplayRun(area.short_name, area.record, run, area.inputs[r], visitor, &error)) {
        err << error << "\n";
        return 2;  // the staged CSV goes with `csv`
      }
    }
  }
  common::SafePoint();  // a signal during the last run ends the program before the rename
  // A failed rename returns before the storing loop, so no record has been changed by then.
  if (csv && !csv->Commit(&error)) {
    err << error << "\n";
    return 1;
  }
  int status = 0;
  // Read once, so the screenings of all areas from one call carry the same time.
  const std::string screened_at = record::LocalTimeText(std::time(nullptr));
  for (std::size_t a = 0; a < areas.size(); ++a) {
    const Area& area = areas[a];
    // Reached only if every run of every area compared equal, as a difference has already returned
    // 2.
    out << area.short_name << ": " << area.record.runs.size()
        << " RUNS REPLAYED, EQUAL TO THE RECORD\n";
    if (!screening) continue;
    for (std::size_t r = 0; r < area.record.runs.size(); ++r)
      PrintScope(out, area.short_name, "RUN " + std::to_string(area.record.runs[r].run_id),
                 screens[a]->run(r));
    if (screens[a]->totals() != nullptr)
      PrintScope(out, area.short_name, "TOTALS", *screens[a]->totals());
    const record::EconomicScenario stored =
        EconomicRecordOf(scenario, scenario_text, area.record, area_codes[a], *screens[a],
                         screened_at, common::kVersion);
    // A failure is remembered and the loop goes on: with three areas and the second failing, the
    // third is still stored and the status is 1.
    if (!Store(options.dir, area, stored, out, err)) status = 1;
  }
  // Printed even when a record could not be stored, since the file is already in place.
  if (csv) out << options.deposits << ": " << csv->deposits() << " DEPOSITS WRITTEN\n";
  return status;
}

}  // namespace econ
