#include "assess/totals_add.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "assess/area.h"
#include "assess/area_files.h"
#include "assess/count_pairing.h"
#include "assess/record_keeping.h"
#include "assess/refusal.h"
#include "assess/totals_report.h"
#include "common/fault_point.h"
#include "common/file_cause.h"
#include "common/file_open.h"
#include "common/file_system.h"
#include "common/format.h"
#include "common/interrupt.h"
#include "common/number_text.h"
#include "common/tables.h"
#include "record/listed_amounts.h"
#include "record/local_time.h"
#include "record/sha256.h"

namespace assess {
namespace {

constexpr long kRecord = common::kRecordLength;
constexpr const char* kNotChanged = " - TOTALS NOT CHANGED";

// Reads a whole results file that must hold `records` records; the refusal
// line in `error` when it does not.
bool ReadResults(common::FileSystem& fs, const std::string& dir, const std::string& name,
                 long records, std::string& bytes, std::string* err) {
  if (fs.ReadWhole(PathIn(dir, name), name, bytes, err) != common::OpenStatus::kOk) {
    return false;
  }
  if (static_cast<long>(bytes.size()) < records * kRecord) {
    *err = name + ": TOO SHORT FOR " + std::to_string(records - 1) + " ITERATIONS";
    return false;
  }
  return true;
}

// Records count from 1, so record 2 starts kRecord bytes in. The bytes must already be known to
// reach the end of record r, which ReadResults establishes for both files.
RecordBytes RecordOf(std::string_view bytes, long r) {
  RecordBytes record{};
  std::memcpy(record.data(), bytes.data() + (r - 1) * kRecord, record.size());
  return record;
}

void PutRecord(std::string& bytes, long r, const RecordBytes& record) {
  std::memcpy(bytes.data() + (r - 1) * kRecord, record.data(), record.size());
}

}  // namespace

// Records are rewritten as the loop goes, so after a false return `totals` may be partly updated
// and must be discarded. AddRunWith passes bytes it has read for itself, so the file is
// unaffected.
bool AddRecords(std::string& totals, std::string_view scratch, int iterations, float deposits,
                Amounts& sums, std::string* cause) {
  sums.fill(0.0f);
  for (long k = 1; k <= iterations; ++k) {
    Amounts total = UnpackRecord(RecordOf(totals, k + 1));
    const Amounts run = UnpackRecord(RecordOf(scratch, k + 1));
    for (std::size_t c = 0; c < total.size(); ++c) {
      total[c] = total[c] + run[c];
      sums[c] = sums[c] + total[c];
      // Tests the running sum, which also catches a total that is itself infinite. Three totals of
      // 1.5E38 fail at the third: 3E38 fits a float, 4.5E38 does not.
      if (!std::isfinite(sums[c])) {
        *cause = "SUM OF " +
                 std::string(common::CommodityName(static_cast<int>(c) + 1,
                                                   common::CommoditySpelling::kAssess)) +
                 " TOO LARGE";
        return false;
      }
    }
    RecordBytes record{};
    for (std::size_t c = 0; c < total.size(); ++c) {
      // The record format ends at 2^127, about 1.7E38, below the float limit. A total of 1.71E38
      // therefore passes the sum check and is refused here.
      if (!EncodeMbf(total[c], &record[4 * c])) {
        *cause = "VALUE " + common::PlainRealTrimmed(total[c]) + " TOO LARGE FOR A RESULTS RECORD";
        return false;
      }
    }
    PutRecord(totals, k + 1, record);
  }
  // The tally adds in 32 bits and keeps the low 16: past 32767 it wraps.
  RecordBytes header = RecordOf(totals, 1);
  // A tally of 32767 plus 1 deposit gives 32768, whose low 16 bits read back as -32768; the next
  // addition starts from there.
  const std::int32_t sum = static_cast<std::int32_t>(GetTally(header)) +
                           static_cast<std::int32_t>(common::RoundHalfEven(deposits));
  PutTally(header, static_cast<std::int16_t>(static_cast<std::uint16_t>(sum & 0xFFFF)));
  PutRecord(totals, 1, header);
  return true;
}

// Lines are shown even when the addition was made, as when only the printout could not be renamed.
void AddRunToTotals(Program& program, Env& env) {
  const StepResult result = AddRunWith(program, env);
  if (!result.lines.empty()) ShowRefusal(env.console, result.lines);
}

StepResult AddRunWith(Program& program, Env& env) {
  common::Console& con = env.console;
  if (!program.run_to_add)
    return StepResult::Refused("NO NEW MODEL RUN TO ADD - RUN A MODEL FIRST");
  auto refuse = [](const std::string& line) { return StepResult::Refused(line + kNotChanged); };
  const int iterations = program.area.iterations;
  const AreaFiles files(program.area.short_name);
  const std::string scratch_name = files.scratch();
  const std::string totals_name = files.totals();
  const std::string printout_name = files.printout();
  const std::string totals_path = PathIn(env.dir, totals_name);
  common::FileSystem& fs = env.files;
  std::string scratch, totals, error;
  if (!ReadResults(fs, env.dir, scratch_name, iterations + 1L, scratch, &error) ||
      !ReadResults(fs, env.dir, totals_name, iterations + 1L, totals, &error)) {
    return refuse(error);
  }
  // A totals file the user made read-only is not replaced behind its back.
  if (fs.IsMadeReadOnly(totals_path)) {
    return refuse(totals_name + ": " + common::kReadOnly);
  }
  // A record on disk that fell behind (a write that failed in an earlier
  // step) is brought up to date first: an addition it does not know of would
  // leave the area beyond resuming.
  if (!RecordCaughtUp(program, env, files.record(), &error)) return refuse(error);

  // The count tables and the generator change on copies until the new totals
  // file is in place.
  CountFrequencies area_freq = program.counts.area_freq;
  CountTable area_prob = program.counts.area_prob;
  CountFrequencies run_freq = program.counts.model_freq;
  std::int32_t state = program.generator;
  const int run_top = HighestCount(run_freq);
  const int area_top = HighestCount(area_freq);
  PairCounts(area_freq, run_freq, iterations, state);
  ConvolveCounts(program.counts.model_prob, run_top, area_prob, area_top);

  con.Clear();
  con.WriteLine("UPDATING TOTALS FILE FOR ASSESSMENT AREA");
  Amounts sums{};
  std::string cause;
  if (!AddRecords(totals, scratch, iterations, program.counts.total_deposits, sums, &cause)) {
    return refuse(totals_name + ": " + cause);
  }
  const std::unique_ptr<common::StagedWrite> totals_file = fs.Stage(totals_path, totals, &cause);
  if (totals_file == nullptr) return refuse(totals_name + ": " + cause);

  std::vector<Amounts> records(static_cast<std::size_t>(iterations));
  for (int k = 1; k <= iterations; ++k)
    records[static_cast<std::size_t>(k) - 1] = UnpackRecord(RecordOf(totals, k + 1));
  const TotalsReport report{program.area, program.run.last_quantile(), sums, area_freq, area_prob,
                            records};
  const std::string printout = BuildTotalsPrintout(
      report, [&](std::string_view name) { con.WriteLine("PROCESSING " + std::string(name)); });
  const std::unique_ptr<common::StagedWrite> printout_file =
      fs.Stage(PathIn(env.dir, printout_name), printout, &cause);
  if (printout_file == nullptr) return refuse(printout_name + ": " + cause);

  // A signal gives the addition up before any rename. The record takes the
  // new state with the staged totals file's digest, then the totals file goes
  // in place: once it is there the addition is made (a resume after a kill
  // between the two rolls the staged file forward).
  common::SafePoint();
  const CountTables before = program.counts;
  const std::int32_t generator_before = program.generator;
  program.counts.area_freq = area_freq;
  program.counts.area_prob = area_prob;
  program.counts.model_freq = run_freq;
  program.generator = state;
  std::vector<float> flat;
  flat.reserve(records.size() * common::kCommodities);
  for (const Amounts& r : records) flat.insert(flat.end(), r.begin(), r.end());
  AdditionUndo undo;
  const std::string record_line =
      RecordAdditionStaged(program, env, files.record(), record::LocalTimeText(env.clock.Now()),
                           record::ListedAmounts(flat, iterations), record::Sha256Hex(totals),
                           record::Sha256Hex(printout), &undo);
  if (!record_line.empty() && RecordFileExists(program, env, files.record())) {
    // The record on disk keeps the run pending: so do the files.
    program.counts = before;
    program.generator = generator_before;
    UndoAddition(program, std::move(undo));
    program.record_behind = true;
    return refuse(RecordFailureLine(program, files.record()));
  }
  common::FaultPoint("option4:after-record-staged");
  if (!totals_file->Commit()) {
    program.counts = before;
    program.generator = generator_before;
    // The record may hold the staged state; the next change rewrites it.
    UndoAddition(program, std::move(undo));
    program.record_behind = true;
    return refuse(totals_name + ": " + totals_file->cause());
  }
  program.run_to_add = false;
  common::FaultPoint("option4:after-totals-rename");
  RecordRenamed(program, env, files.record());
  common::FaultPoint("option4:after-record-renamed");
  StepResult result;
  result.record_problem = record_line;
  if (!printout_file->Commit()) {
    result = StepResult::Refused(printout_name + ": " + printout_file->cause());
    result.ok = true;  // the addition is made; only the printout is old
  }
  return result;
}

}  // namespace assess
