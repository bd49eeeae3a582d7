#include "assess/run_model.h"

#include <cstring>
#include <string>
#include <vector>

#include "assess/area.h"
#include "assess/area_files.h"
#include "assess/area_state.h"
#include "assess/model_params.h"
#include "assess/model_printout.h"
#include "assess/record_keeping.h"
#include "assess/refusal.h"
#include "assess/results_file.h"
#include "assess/run_dialogue.h"
#include "assess/scratch_simulation.h"
#include "common/atomic_file.h"
#include "common/fault_point.h"
#include "common/file_cause.h"
#include "common/file_open.h"
#include "common/format.h"
#include "common/interrupt.h"
#include "common/limits.h"
#include "record/listed_amounts.h"
#include "record/local_time.h"
#include "record/sha256.h"

namespace assess {
namespace {

constexpr const char* kInconsistent = " DIST. OF DEPOSIT NUMBER INCONSISTENTLY SPECIFIED.";

StepResult Refusal(std::vector<std::string> lines) {
  StepResult result;
  result.ok = false;
  result.line = lines.empty() ? std::string() : lines.back();
  result.lines = std::move(lines);
  return result;
}

}  // namespace

void RunModel(Program& program, Env& env) {
  const RunAnswers answers = AskRunSettings(env.console, program.generator == 0);
  const StepResult result = RunWithAnswers(program, env, answers);
  if (!result.ok) ShowRefusal(env.console, result.lines);
}

StepResult RunWithAnswers(Program& program, Env& env, const RunAnswers& answers) {
  common::Console& con = env.console;
  const std::string started_at = record::LocalTimeText(env.clock.Now());

  // Everything is read and checked into local copies first: a refused run
  // leaves the program's state as it was.
  LoadedModel model;
  std::vector<std::string> refusal;
  if (!LoadModel(env.dir, answers.model_number, model, refusal)) {
    return Refusal(refusal);
  }
  engine::CountProbabilities prob = program.counts.model_prob;
  if (!engine::BuildCountTable(answers.num_quantiles, answers.quantiles.data(),
                               answers.p0.value_or(-1.0f), prob)) {
    return Refusal({kInconsistent});
  }
  const AreaFiles files(program.area.short_name);
  const std::string scratch_name = files.scratch();
  ResultsFile scratch;
  if (!scratch.Open(PathIn(env.dir, scratch_name))) {
    return Refusal({scratch_name + ": " + common::WriteCause(scratch.error())});
  }

  // Commit. From here on the scratch file is overwritten, so an earlier run can
  // no longer be added.
  program.run.model_number = answers.model_number;
  program.run.num_quantiles = answers.num_quantiles;
  program.run.quantiles = answers.quantiles;
  program.run.p0 = answers.p0;
  if (answers.seed) program.generator = *answers.seed;
  const std::int32_t seed_state = program.generator;
  program.record.state.pending_run.reset();
  program.counts.model_prob = prob;
  program.counts.model_freq = {};
  program.run_to_add = false;

  const int iterations = program.area.iterations;
  const int last = program.run.last_quantile();
  const engine::Sampler sampler(program.normal, model);
  const engine::CountDraw count_draw(prob, last);
  SimulationOutput out;
  const SimulationStatus status =
      Simulate(sampler, count_draw, iterations, last, program.generator, scratch, con, out);
  program.counts.model_freq = out.freq;
  program.counts.total_deposits = out.total_deposits;
  if (status != SimulationStatus::kOk) {
    const std::string cause =
        status == SimulationStatus::kTooLarge
            ? "VALUE " + common::PlainRealTrimmed(out.too_large) + " TOO LARGE FOR A RESULTS RECORD"
            : common::WriteCause(scratch.error());
    scratch.Close();
    return Refusal({scratch_name + ": " + cause});
  }

  // The printout sorts the amounts as the scratch file holds them.
  // Records 2 to iterations + 1 are read back in one block.
  std::vector<Amounts> records(static_cast<std::size_t>(iterations));
  std::string block;
  if (!scratch.ReadRecords(2, iterations, block)) {
    scratch.Close();
    return Refusal({scratch_name + ": " + common::ReadCause(scratch.error())});
  }
  RecordBytes bytes{};
  for (int it = 1; it <= iterations; ++it) {
    std::memcpy(bytes.data(), block.data() + static_cast<std::size_t>(it - 1) * bytes.size(),
                bytes.size());
    records[static_cast<std::size_t>(it) - 1] = UnpackRecord(bytes);
  }

  con.WriteLine("PROCESSING EACH METAL ");
  const ModelReport report{program.area, program.run, model.title,        out.sums,
                           out.freq,     prob,        out.total_deposits, records};
  const std::string printout = BuildModelPrintout(
      report, [&](std::string_view name) { con.WriteLine("PROCESSING " + std::string(name)); });
  scratch.Close();

  const std::string printout_name = files.model_printout(program.run.model_number);
  std::string cause;
  const std::unique_ptr<common::StagedWrite> file =
      env.files.Stage(PathIn(env.dir, printout_name), printout, &cause);
  if (file == nullptr) return Refusal({printout_name + ": " + cause});
  common::SafePoint();  // a signal: the run is given up before the rename
  common::FaultPoint("option2:before-record");

  // The record of the run (what it read, what it was asked, what it drew),
  // written before the printout is renamed into place: a resume after a kill
  // in between writes the printout again from the record.
  record::Run run;
  run.run_id = static_cast<int>(program.record.runs.size()) + 1;
  run.model = answers.model_number;
  run.model_title = model.title;
  run.definition_sha256 = model.definition_sha256;
  run.parameter_file = model.parameter_file;
  run.parameter_sha256 = model.parameter_sha256;
  run.tntable_sha256 = program.tntable_sha256;
  SetRecordQuantiles(answers, run);
  run.seed_state = seed_state;
  run.end_state = program.generator;
  run.draws = iterations;
  run.total_deposits = out.total_deposits;
  for (int n = 0; n <= last; ++n) {
    const auto i = static_cast<std::size_t>(n);
    run.draws += std::int64_t{common::kDrawsPerDeposit} * n * out.freq[i];
    run.counts.push_back({n, prob[i], out.freq[i]});
  }
  run.started_at = started_at;
  run.finished_at = record::LocalTimeText(env.clock.Now());
  run.printout = printout_name;
  std::vector<float> flat;
  flat.reserve(records.size() * common::kCommodities);
  for (const Amounts& r : records) flat.insert(flat.end(), r.begin(), r.end());
  run.amounts = record::ListedAmounts(flat, iterations);
  record::ResumeState& state = program.record.state;
  const record::ResumeState saved_state = state;
  state.generator = program.generator;
  state.last_model = answers.model_number;
  state.pending_run = run.run_id;
  state.model_printout_sha256 = record::Sha256Hex(printout);
  StepResult result;
  // The files whose digests the run holds, so that the record replays it
  // wherever it goes; a model built without its files (tests) has none.
  std::vector<record::InputFile> inputs;
  const std::pair<const std::string*, const std::string*> read[] = {
      {&model.definition_sha256, &model.definition_bytes},
      {&model.parameter_sha256, &model.parameter_bytes},
      {&program.tntable_sha256, &program.tntable_bytes}};
  for (const auto& [digest, contents] : read) {
    if (!digest->empty()) inputs.push_back({*digest, *contents});
  }
  result.record_problem = RecordCompletedRun(program, env, files.record(), std::move(run), inputs);
  common::FaultPoint("option2:after-record");
  if (!file->Commit()) {
    // The run is not completed after all: the record is written back
    // without it at once (or, failing that, by the next change).
    program.record.runs.pop_back();
    program.record.state = saved_state;
    RecordAgain(program, env, files.record());
    return Refusal({printout_name + ": " + file->cause()});
  }
  program.run_to_add = true;
  common::FaultPoint("option2:after-printout-rename");
  return result;
}

}  // namespace assess
