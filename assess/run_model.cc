#include "assess/run_model.h"

#include <cerrno>
#include <string>
#include <vector>

#include "assess/area.h"
#include "assess/deposit_count.h"
#include "assess/model_params.h"
#include "assess/model_printout.h"
#include "assess/refusal.h"
#include "assess/results_file.h"
#include "assess/run_dialogue.h"
#include "assess/sampling.h"
#include "assess/simulation.h"
#include "common/atomic_file.h"
#include "common/file_cause.h"
#include "common/file_open.h"
#include "common/format.h"
#include "common/interrupt.h"

namespace assess {
namespace {

constexpr const char* kInconsistent = " DIST. OF DEPOSIT NUMBER INCONSISTENTLY SPECIFIED.";

}  // namespace

void RunModel(Program& program, Env& env) {
  common::Console& con = env.console;
  const RunAnswers answers = AskRunSettings(con, program.generator == 0);

  // Everything is read and checked into local copies first: a refused run
  // leaves the program's state as it was.
  LoadedModel model;
  std::vector<std::string> refusal;
  if (!LoadModel(env.dir, answers.model_number, model, refusal)) {
    ShowRefusal(con, refusal);
    return;
  }
  CountProbabilities prob = program.counts.model_prob;
  if (!BuildCountTable(answers.num_quantiles, answers.quantiles.data(), answers.p0, prob)) {
    ShowRefusal(con, {kInconsistent});
    return;
  }
  const std::string scratch_name = program.area.short_name + ".SCR";
  ResultsFile scratch;
  if (!scratch.Open(PathIn(env.dir, scratch_name))) {
    ShowRefusal(con, {scratch_name + ": " + common::WriteCause(scratch.error())});
    return;
  }

  // Commit. From here on the scratch file is overwritten, so an earlier run can
  // no longer be added.
  program.run.model_number = answers.model_number;
  program.run.num_quantiles = answers.num_quantiles;
  program.run.quantiles = answers.quantiles;
  program.run.p0 = answers.p0;
  if (answers.seed) program.generator = *answers.seed;
  program.counts.model_prob = prob;
  program.counts.model_freq = {};
  program.run_to_add = false;

  const int iterations = program.area.iterations;
  const int last = program.run.last_quantile();
  const Sampler sampler(program.normal, model);
  const CountDraw count_draw(prob, last);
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
    ShowRefusal(con, {scratch_name + ": " + cause});
    return;
  }

  // The printout sorts the amounts as the scratch file holds them.
  std::vector<Amounts> records(static_cast<std::size_t>(iterations));
  RecordBytes bytes{};
  for (int it = 1; it <= iterations; ++it) {
    if (!scratch.Read(it + 1, bytes)) {
      scratch.Close();
      ShowRefusal(con, {scratch_name + ": " + common::ReadCause(errno)});
      return;
    }
    records[static_cast<std::size_t>(it) - 1] = UnpackRecord(bytes);
  }

  con.WriteLine("PROCESSING EACH METAL ");
  const ModelReport report{program.area, program.run, model.title,        out.sums,
                           out.freq,     prob,        out.total_deposits, records};
  const std::string printout = BuildModelPrintout(
      report, [&](std::string_view name) { con.WriteLine("PROCESSING " + std::string(name)); });
  scratch.Close();

  const std::string printout_name =
      program.area.short_name + "." + std::to_string(program.run.model_number);
  common::StagedFile file;
  const bool staged =
      file.Create(PathIn(env.dir, printout_name)) && file.Append(printout) && file.Finish();
  if (staged) common::SafePoint();  // a signal: the run is given up before the rename
  if (!staged || !file.Commit()) {
    ShowRefusal(con, {printout_name + ": " + file.cause()});
    return;
  }
  program.run_to_add = true;
}

}  // namespace assess
