#include "assess/resume.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "assess/area.h"
#include "assess/area_files.h"
#include "assess/area_state.h"
#include "assess/model_printout.h"
#include "assess/results_file.h"
#include "assess/totals_in_step.h"
#include "assess/totals_report.h"
#include "common/atomic_file.h"
#include "common/fault_point.h"
#include "common/file_cause.h"
#include "common/file_open.h"
#include "record/record_file.h"
#include "record/record_loader.h"
#include "record/record_upgrade.h"
#include "record/sha256.h"

namespace assess {
namespace {

// The SHA-256 of the file at `path`; empty when it cannot be read.
std::string FileDigest(common::FileSystem& fs, const std::string& path) {
  std::string bytes, ignored;
  if (fs.ReadWhole(path, path, bytes, &ignored) != common::OpenStatus::kOk) return std::string();
  return record::Sha256Hex(bytes);
}

// Every iteration's 46 amounts from the listed amounts of a scope.
std::vector<Amounts> Expand(const std::vector<record::CommodityAmounts>& listed, int iterations) {
  // Records start at zero, so an iteration beyond a commodity's list stays 0. With 3 iterations
  // and commodity 19 listing 0.5 and 2, index 18 of the three records holds 0.5, 2 and 0.
  std::vector<Amounts> records(static_cast<std::size_t>(iterations), Amounts{});
  for (const record::CommodityAmounts& c : listed) {
    for (int k = 0; k < iterations && k < static_cast<int>(c.amounts.size()); ++k)
      records[static_cast<std::size_t>(k)][static_cast<std::size_t>(c.code) - 1] =
          c.amounts[static_cast<std::size_t>(k)];
  }
  return records;
}

// The model printout of `run` as option 2 wrote it.
std::string ModelPrintoutOf(const AreaState& area, const record::Run& run) {
  const RunSettings settings = SettingsOf(run);
  CountTables counts;
  ModelCountsOf(run, counts);
  const std::vector<Amounts> records = Expand(run.amounts, area.iterations);
  Amounts sums{};
  for (const Amounts& r : records)
    for (std::size_t c = 0; c < sums.size(); ++c) sums[c] = sums[c] + r[c];
  const ModelReport report{area,
                           settings,
                           run.model_title,
                           sums,
                           counts.model_freq,
                           counts.model_prob,
                           run.total_deposits,
                           records};
  return BuildModelPrintout(report, [](std::string_view) {});
}

// The totals printout of the totals file `totals` as option 4 wrote it.
std::string TotalsPrintoutOf(const AreaState& area, const CountTables& counts, int last_quantile,
                             std::string_view totals) {
  // Reads without a length check: `totals` must hold at least iterations + 1 records, which
  // ResumeArea tests before the call.
  std::vector<Amounts> records(static_cast<std::size_t>(area.iterations));
  Amounts sums{};
  for (int k = 1; k <= area.iterations; ++k) {
    RecordBytes bytes{};
    // Offset k * 184 steps over the header record, so iteration 1 starts at byte 184 and iteration
    // 10 ends at byte 2024.
    std::copy_n(totals.data() + static_cast<std::size_t>(k) * common::kRecordLength, bytes.size(),
                bytes.begin());
    Amounts& r = records[static_cast<std::size_t>(k) - 1];
    r = UnpackRecord(bytes);
    for (std::size_t c = 0; c < sums.size(); ++c) sums[c] = sums[c] + r[c];
  }
  const TotalsReport report{area, last_quantile, sums, counts.area_freq, counts.area_prob, records};
  return BuildTotalsPrintout(report, [](std::string_view) {});
}

// Rewrites `name` with the bytes `build` gives when its digest is not
// `digest`; a file that is as the record says is not built again (the
// printout's pages are the larger part of a resume's time).
bool Restore(common::FileSystem& fs, const std::string& dir, const std::string& name,
             const std::string& digest, const std::function<std::string()>& build,
             std::string* line) {
  const std::string path = PathIn(dir, name);
  if (FileDigest(fs, path) == digest) return true;
  std::string cause;
  if (!fs.WriteWhole(path, build(), &cause)) {
    *line = name + ": " + cause;
    return false;
  }
  return true;
}

// The record's own file names against the ones its short name gives: the
// record file found, and every run's model printout.
bool RecordNamesAgree(const std::string& dir, const std::string& named_record,
                      const AreaFiles& files, const record::AreaRecord& held, std::string* line) {
  std::string path, folder, found;
  common::FindFile(dir, named_record, path);
  common::SplitPath(path, folder, found);
  if (found != files.record()) {
    *line = found + ": DAMAGED (THE AREA'S SHORT NAME IS NOT THE FILE'S)";
    return false;
  }
  for (const record::Run& run : held.runs) {
    if (run.model < 1 || run.model > 99 || run.printout != files.model_printout(run.model)) {
      *line = found + ": DAMAGED (RUN " + std::to_string(run.run_id) + " PRINTOUT NAME)";
      return false;
    }
  }
  return true;
}

}  // namespace

StepResult ResumeArea(Program& program, const std::string& dir, const std::string& short_name,
                      common::FileSystem& fs) {
  if (!IsShortNameText(short_name)) {
    return StepResult::Refused(2, "INVALID SHORT NAME ON THE COMMAND LINE: " + short_name);
  }
  const std::string named_record = AreaFiles(short_name).record();
  record::AreaRecord held;
  std::string err;
  // A writer killed inside its work leaves a journal (or a -wal with data)
  // that only a connection that may write can finish: it is finished before
  // the record is judged.
  record::OpenOptions options;
  options.check_area_lock = !(program.lock.held() && program.lock.short_name() == short_name);
  options.recover_cut_off_write = true;
  if (record::LoadRecord(dir, named_record, &held, &err, nullptr, options) !=
      record::LoadStatus::kLoaded) {
    return StepResult::Refused(2, err);
  }
  const std::string& area_short = held.area.short_name;
  const int iterations = held.area.iterations;
  if (!IsShortNameText(area_short) || iterations < 1 || iterations > kMaxIterations) {
    return StepResult::Refused(2, named_record + ": DAMAGED (AREA ROW)");
  }

  std::string line;
  const AreaLock::Result taken = program.lock.Take(dir, area_short, &line);
  if (taken != AreaLock::Result::kTaken) return StepResult::Refused(2, line);

  // File names the record holds are only compared with the ones the area's
  // short name gives: a record that names other files is damaged.
  const AreaFiles files(area_short);
  if (!RecordNamesAgree(dir, named_record, files, held, &line)) {
    program.lock.Release();
    return StepResult::Refused(2, line);
  }

  // The totals file: the one last written, or the staged one of an addition
  // (or start) whose rename was cut off, in place already, not yet, or rebuilt.
  const std::string totals_name = files.totals();
  const std::string totals_path = PathIn(dir, totals_name);
  const TotalsSource source = FindTotalsSource(fs, dir, files, held);
  if (source.kind == TotalsSource::Kind::kMismatch) {
    program.lock.Release();
    return StepResult::Refused(2, totals_name + " DOES NOT MATCH THE ASSESSMENT RECORD");
  }

  // From here on files change; each step can be repeated after a kill.
  const std::string record_name = files.record();
  if (program.writer.Open(PathIn(dir, record_name), record_name, &err) != record::WriterOpen::kOpen)
    return StepResult::Refused(1, err);
  std::string upgraded;
  if (!record::UpgradeRecord(program.writer, dir, area_short, record_name, held, &upgraded,
                             &line)) {
    return StepResult::Refused(1, line);
  }
  common::FaultPoint("resume:before-totals");
  if (!PutTotalsInPlace(fs, dir, files, source, &line)) return StepResult::Refused(1, line);
  // Temporaries a kill left of the area's other files go too.
  fs.RemoveStaleTemporaries(totals_path);
  fs.RemoveStaleTemporaries(PathIn(dir, files.main()));
  fs.RemoveStaleTemporaries(PathIn(dir, files.printout()));
  for (int model = 1; model <= 99; ++model)
    fs.RemoveStaleTemporaries(PathIn(dir, files.model_printout(model)));
  if (!held.state.staged_totals_sha256.empty()) {
    common::FaultPoint("resume:before-record-renamed");
    if (!program.writer.RecordTotalsRenamed(&err)) return StepResult::Refused(1, err);
    held.state.totals_sha256 = held.state.staged_totals_sha256;
    held.state.staged_totals_sha256.clear();
  }

  // The main file, as the record's area texts make it.
  const AreaState area = AreaStateOf(held.area, area_short);
  const std::string main_text = MainFileText(area);
  if (!Restore(
          fs, dir, files.main(), record::Sha256Hex(main_text), [&] { return main_text; }, &line))
    return StepResult::Refused(1, line);

  // The area as after its last change.
  CountTables counts;
  AreaCountsOf(held.area_counts, counts);
  RunSettings settings;
  const record::Run* last = held.runs.empty() ? nullptr : &held.runs.back();
  if (last != nullptr) {
    settings = SettingsOf(*last);
    ModelCountsOf(*last, counts);
  }
  // The model-count tables of a run already added were cleared by its
  // addition's pairing; only a pending run's frequencies are kept.
  const bool pending = last != nullptr && held.state.pending_run == last->run_id;

  // The printouts, rewritten when they are not what the record last wrote.
  const std::string& printout_digest = held.state.totals_printout_sha256;
  if (!printout_digest.empty()) {
    const record::Run* added = nullptr;
    for (const record::Run& run : held.runs)
      if (run.added_at) added = &run;
    std::string totals;
    if (fs.ReadWhole(totals_path, totals_name, totals, &err) != common::OpenStatus::kOk)
      return StepResult::Refused(1, err);
    if (added != nullptr &&
        static_cast<long>(totals.size()) >= (iterations + 1L) * common::kRecordLength &&
        !Restore(
            fs, dir, files.printout(), printout_digest,
            [&] {
              return TotalsPrintoutOf(area, counts, SettingsOf(*added).last_quantile(), totals);
            },
            &line)) {
      return StepResult::Refused(1, line);
    }
  }
  if (last != nullptr && !held.state.model_printout_sha256.empty() &&
      !Restore(
          fs, dir, files.model_printout(last->model), held.state.model_printout_sha256,
          [&] { return ModelPrintoutOf(area, *last); }, &line)) {
    return StepResult::Refused(1, line);
  }

  // The scratch file of the run not added, as the run left it.
  const std::string scratch = files.scratch();
  if (pending) {
    const std::vector<Amounts> records = Expand(last->amounts, iterations);
    std::string bytes(static_cast<std::size_t>(common::kRecordLength), '\0');
    for (const Amounts& r : records) {
      RecordBytes packed{};
      if (!PackRecord(r, packed)) return StepResult::Refused(1, record_name + ": DAMAGED (AMOUNT)");
      bytes.append(reinterpret_cast<const char*>(packed.data()), packed.size());
    }
    std::string cause;
    if (!fs.WriteWhole(PathIn(dir, scratch), bytes, &cause))
      return StepResult::Refused(1, scratch + ": " + cause);
  }

  program.area = area;
  program.run = settings;
  program.run.model_number = static_cast<std::int16_t>(held.state.last_model);
  if (!pending) counts.model_freq = CountTables{}.model_freq;
  program.counts = counts;
  program.generator = held.state.generator;
  program.run_to_add = pending;
  if (std::find(program.scratch_files.begin(), program.scratch_files.end(), scratch) ==
      program.scratch_files.end()) {
    program.scratch_files.push_back(scratch);
  }
  program.record = std::move(held);
  program.record_behind = false;
  StepResult done;
  if (!upgraded.empty()) done.notes.push_back(upgraded);
  return done;
}

}  // namespace assess
