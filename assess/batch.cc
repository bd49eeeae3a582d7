#include "assess/batch.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

#include "assess/area.h"
#include "assess/area_files.h"
#include "assess/plan.h"
#include "assess/plan_resume.h"
#include "assess/plan_sync.h"
#include "assess/program_end.h"
#include "assess/record_keeping.h"
#include "assess/resume.h"
#include "assess/run_model.h"
#include "assess/silent_console.h"
#include "assess/state.h"
#include "assess/totals_add.h"
#include "common/boot_id.h"
#include "common/file_open.h"
#include "common/file_system.h"
#include "common/format.h"
#include "common/interrupt.h"
#include "record/area_backup.h"
#include "record/record_loader.h"

namespace assess {
namespace {

// "0.31": seconds with two decimals, whatever the locale.
std::string Seconds(double seconds) { return common::FixedDecimals(seconds, 2); }

// One plan's area and runs. Returns the exit status; `err` has every line.
class PlanRunner {
 public:
  // Keeps references only, so the plan, program, environment and stream must outlive the runner.
  PlanRunner(const Plan& plan, Program& program, Env& env, std::ostream& err)
      : plan_(plan), program_(program), env_(env), err_(err) {}

  // The steps, then the plan's end point, whatever ended them: what the
  // record holds is in step with the files either way.
  int Run() {
    int status = RunSteps();
    const std::string line = EndPlanSyncs(program_, env_);
    if (!line.empty()) {
      err_ << plan_.file << ": area: " << line << '\n';
      if (status == 0) status = 1;
    }
    return status;
  }

 private:
  int RunSteps() {
    std::vector<ResumeStep> steps(plan_.runs.size(), ResumeStep::kRun);
    bool resumed = false;
    if (plan_.area.resume) {
      const int status = Resume(steps, resumed);
      if (status != 0) return status;
    }
    if (!resumed) {
      const int status = Start();
      if (status != 0) return status;
    }
    for (std::size_t i = 0; i < plan_.runs.size(); ++i) {
      const int status = Step(i, steps[i]);
      if (status != 0) return status;
    }
    return 0;
  }

  // Stops the plan with `status` and one line naming the plan.
  int Stop(int status, std::string_view scope, const std::string& line) {
    err_ << plan_.file << ": " << scope << line << '\n';
    return status;
  }

  // The warnings the last step added to the record (a stream overrun).
  void TellWarnings() {
    // The record's warnings only accumulate, and warned_ counts those already written, so each is
    // told once.
    const std::vector<std::string>& warnings = program_.record.warnings;
    for (; warned_ < warnings.size(); ++warned_) err_ << warnings[warned_] << '\n';
  }

  // With a record: compared with the plan, then the area restored from it,
  // the lock taken first so that no other kestonb changes it meanwhile.
  // Without one, the area is started afresh (`resumed` stays false).
  int Resume(std::vector<ResumeStep>& steps, bool& resumed) {
    const std::string& short_name = plan_.area.short_name;
    std::string line;
    if (!TakeAreaLock(program_, env_, short_name, &line)) return Stop(2, "", line);
    // A record whose first transaction was cut off holds a journal that a
    // writable open rolls back (to no record, when the start never
    // committed); the plan is compared with what is left.
    record::AreaRecord held;
    record::OpenOptions options;
    options.check_area_lock = false;  // the lock is this program's
    options.recover_cut_off_write = true;
    std::string error;
    switch (record::LoadRecord(env_.dir, AreaFiles(short_name).record(), &held, &error, nullptr,
                               options)) {
      case record::LoadStatus::kLoaded:
        break;
      case record::LoadStatus::kNotFound:
      case record::LoadStatus::kNoRecord:
        return 0;
      default:
        return Stop(2, "", error);
    }
    if (held.area.kind == record::RecordKind::kRegion) {
      return Stop(
          2, "",
          AreaFiles(short_name).record() + ": A REGION RECORD, NOT AN AREA - IT CANNOT BE RESUMED");
    }
    if (MarkedBeforeARestart(held.state, program_.boot_id)) {
      // A power cut or a system crash came before the plan's end point: the
      // unsynced steps may be lost in part, the files and the record may
      // disagree. The start backs the area up first.
      err_ << plan_.file << ": area: " << AreaFiles(short_name).record()
           << " was left before its plan's end point by a system that has since restarted: "
              "the area is started again from the plan, its earlier files kept as backup ~"
           << record::NextBackupNumber(env_.dir, short_name) << "~\n";
      return 0;
    }
    const ResumeDecision decision = CompareWithRecord(plan_, held);
    if (!decision.refusal.empty()) {
      err_ << decision.refusal << '\n';
      return 2;
    }
    const StepResult outcome =
        ResumeArea(program_, env_.dir, short_name, env_.files, ResumeBy::kPlan);
    if (!outcome.ok) return Stop(outcome.status, "", outcome.line);
    for (const std::string& note : outcome.notes) err_ << note << '\n';
    const std::string marked = BeginPlanSyncs(program_, env_, AreaFiles(short_name).record());
    if (!marked.empty()) return Stop(1, "area: ", marked);
    steps = decision.steps;
    warned_ = program_.record.warnings.size();  // told when they were written
    resumed = true;
    return SetTractId();
  }

  int Start() {
    const PlanArea& area = plan_.area;
    std::string line;
    if (!TakeAreaLock(program_, env_, area.short_name, &line)) return Stop(2, "", line);
    const AreaAnswers answers{area.short_name, area.iterations, area.requested_by, area.area_name,
                              area.stream};
    const StepResult result = StartAreaWith(program_, env_, answers);
    if (!result.ok) return Stop(1, "area: ", result.line);
    program_.area.started = true;
    if (!result.record_problem.empty()) return Stop(1, "area: ", result.record_problem);
    return SetTractId();
  }

  // The plan's tract id into a record that holds none (a new area, or one
  // started by the dialogue).
  int SetTractId() {
    const std::string& id = plan_.area.tract_id;
    if (id.empty() || program_.record.area.tract_id == id) return 0;
    const std::string problem =
        RecordTractId(program_, env_, AreaFiles(program_.area.short_name).record(), id);
    if (!problem.empty()) return Stop(1, "area: ", problem);
    return 0;
  }

  int Step(std::size_t index, ResumeStep step) {
    const PlanRun& run = plan_.runs[index];
    // Runs are numbered from 1 in messages: index 0 of three runs reads "run 1/3".
    const std::string scope = "run " + std::to_string(index + 1) + ": ";
    const std::string counted = "run " + std::to_string(index + 1) + "/" +
                                std::to_string(plan_.runs.size()) + ": model " +
                                std::to_string(run.model) + ", ";
    switch (step) {
      case ResumeStep::kSkip:
        err_ << plan_.file << ": " << counted << "in the record already\n";
        return 0;
      // The model is not run again; only the adding to the totals is still to be done.
      case ResumeStep::kAdd: {
        err_ << plan_.file << ": " << counted << "in the record already, added now\n";
        return Add(scope);
      }
      case ResumeStep::kRun:
        break;
    }
    // Starting an area leaves the generator at 0, so its first run is given the plan's seed. Once
    // the generator has moved on, no seed is passed.
    const std::optional<std::int32_t> seed =
        program_.generator == 0 ? std::optional<std::int32_t>(plan_.area.seed) : std::nullopt;
    const auto begin = std::chrono::steady_clock::now();
    const StepResult result = RunWithAnswers(program_, env_, PlanRunAnswers(run, seed));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    if (!result.ok) return Stop(1, scope, result.line);
    err_ << plan_.file << ": " << counted << program_.area.iterations << " iterations, "
         << Seconds(took.count()) << " s\n";
    // Warnings come before the record problem, since Stop ends the plan and they would otherwise
    // go untold.
    TellWarnings();
    if (!result.record_problem.empty()) return Stop(1, scope, result.record_problem);
    return run.add ? Add(scope) : 0;
  }

  int Add(const std::string& scope) {
    const StepResult result = AddRunWith(program_, env_);
    // Lines returned by a successful add also stop the plan, as there is nobody to answer them
    // here.
    if (!result.ok || !result.lines.empty()) return Stop(1, scope, result.line);
    TellWarnings();
    if (!result.record_problem.empty()) return Stop(1, scope, result.record_problem);
    return 0;
  }

  const Plan& plan_;
  Program& program_;
  Env& env_;
  std::ostream& err_;
  std::size_t warned_ = 0;
};

}  // namespace

BatchEnd RunBatch(const std::vector<std::string>& paths, const std::string& dir,
                  const common::Clock& clock, std::ostream& err) {
  // Every plan checked before the first one runs.
  std::vector<Plan> plans(paths.size());
  std::vector<std::string> problems;
  for (std::size_t i = 0; i < paths.size(); ++i) LoadPlan(paths[i], dir, plans[i], problems);
  if (!problems.empty()) {
    for (const std::string& problem : problems) err << problem << '\n';
    return {2, 0};
  }

  NormalTableFile table;
  std::string error;
  if (!LoadNormalTable(dir, &table, &error)) {
    err << error << '\n';
    return {1, 0};
  }

  SilentConsole console;
  common::PosixFileSystem files;  // its syncs deferred inside a plan
  Env env{console, clock, dir, "", files};
  const std::string boot_id = common::BootId();
  for (const Plan& plan : plans) {
    // Each plan in a program state of its own: its area's lock is dropped
    // when the plan is done.
    auto program = std::make_unique<Program>();
    UseNormalTable(table, *program);
    program->plan_end_sync = !plan.area.sync_each_step;
    program->boot_id = boot_id;
    const Outcome end =
        EndProgram(*program, dir, [&] { return PlanRunner(plan, *program, env, err).Run(); });
    if (!end.message.empty()) err << end.message << '\n';
    for (const std::string& line : end.notes) err << line << '\n';
    if (end.status != 0 || end.signal != 0) return {end.status, end.signal};
    if (common::PendingSignal() != 0) return {0, common::PendingSignal()};
  }
  return {0, 0};
}

}  // namespace assess
