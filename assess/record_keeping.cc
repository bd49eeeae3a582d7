/*
 * Each change is made to the in-memory record first and then handed to Write, which sends either
 * that one change or the whole record to the file. The flag record_behind links the calls: a
 * failed write sets it, and a later successful rewrite clears it, so the file catches up without
 * replaying the changes it missed. An addition takes two steps, RecordAdditionStaged before the
 * totals file is renamed and RecordRenamed after it, with UndoAddition to put the memory back if
 * the addition is given up.
 */
#include "assess/record_keeping.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>

#include "assess/area.h"
#include "assess/area_files.h"
#include "assess/area_state.h"
#include "assess/stream_seed.h"
#include "common/format.h"
#include "record/write_failure.h"

namespace assess {
namespace {

// Writes one change to the record file `name`: `change` on a record in step,
// else the whole record.
template <typename Change>
std::string Write(Program& program, Env& env, const std::string& name, Change change) {
  // An area set up otherwise than by option 1 or a resume (tests, benchmarks)
  // has no record.
  if (program.record.area.short_name.empty()) return std::string();
  std::string err;
  bool ok = false;
  // A single change is right only on top of all earlier ones. When the file is behind or the
  // writer is closed, `change` is not called at all: the in-memory record already holds the
  // change, so ReplaceAll writes it along with the rest.
  if (program.record_behind || !program.writer.is_open()) {
    ok = (program.writer.is_open() ||
          program.writer.Open(PathIn(env.dir, name), name, &err) == record::WriterOpen::kOpen) &&
         program.writer.ReplaceAll(program.record, &err);
  } else {
    ok = change(&err);
  }
  if (ok) {
    program.record_behind = false;
    return std::string();
  }
  program.record_behind = true;
  env.console.WriteLine(err);
  env.console.Pause(2);
  return err;
}

// An area seeded from a stream whose draws have passed its stretch: the
// warning, once, written with the change that made it.
std::vector<std::string> NewStreamWarnings(Program& program) {
  // The warning goes into the in-memory list, where a later whole rewrite finds it, and is also
  // returned for the single change being written. An empty result means no stream, no overrun, or
  // a warning already given.
  const std::optional<record::StreamSeed>& stream = program.record.state.stream;
  if (!stream || !StreamOverrun(*stream, AreaDraws(program.record))) return {};
  const std::string warning = StreamOverrunWarning(program.area.short_name);
  std::vector<std::string>& warnings = program.record.warnings;
  if (std::find(warnings.begin(), warnings.end(), warning) != warnings.end()) return {};
  warnings.push_back(warning);
  return {warning};
}

}  // namespace

std::string RecordAreaStart(Program& program, Env& env, const std::string& record_name,
                            const std::function<std::string()>& sync_staged) {
  // The writer may still hold the previous area's file; left open, it would be reused by Write and
  // the new area would land in the old file.
  program.writer.Close();
  program.record_behind = true;  // a new file: written whole
  // A plan that syncs at its end marks the area in its first transaction;
  // only a record in WAL mode can leave its commits unsynced.
  std::string ignored;
  record::OpenOptions options;
  options.new_record_unsynced = program.plan_end_sync;
  // If the record opens but is not in WAL mode, the writer stays open and Write goes on with it.
  // If it does not open, the error is dropped here because Write tries again and reports its own.
  if (program.plan_end_sync &&
      program.writer.Open(PathIn(env.dir, record_name), record_name, &ignored, options) ==
          record::WriterOpen::kOpen &&
      program.writer.journal_mode() == "wal") {
    program.record.state.unsynced_plan = true;
    program.record.state.unsynced_boot = program.boot_id;
  } else if (sync_staged) {
    const std::string line = sync_staged();
    if (!line.empty()) {
      program.writer.Close();
      return line;
    }
  }
  // The record is marked behind, so Write takes the whole-record path and this function is not
  // called; its false would count as a failed write.
  const std::string line = Write(program, env, record_name, [](std::string*) { return false; });
  // Only after the mark is committed: syncs dropped earlier could leave unsynced files with no
  // mark in the record to tell of them.
  if (line.empty() && program.record.state.unsynced_plan) DeferSyncs(program, env);
  return line;
}

void DeferSyncs(Program& program, Env& env) {
  std::string ignored;  // a record that keeps syncing each commit is only slower
  program.writer.SetSyncEachCommit(false, &ignored);
  env.files.DeferSyncs(true);
  program.syncs_deferred = true;
}

std::string RecordUnsyncedPlan(Program& program, Env& env, const std::string& record_name,
                               bool mark) {
  // The state is changed before the write, so that a whole rewrite, now or after a failure,
  // carries the mark as well.
  record::ResumeState& state = program.record.state;
  state.unsynced_plan = mark;
  state.unsynced_boot = mark ? program.boot_id : std::string();
  return Write(program, env, record_name, [&](std::string* err) {
    return program.writer.RecordUnsyncedPlan(mark, state.unsynced_boot, err);
  });
}

std::string RecordAgain(Program& program, Env& env, const std::string& record_name) {
  // Forces the whole-record path even when the file is in step and the writer open.
  program.record_behind = true;
  return Write(program, env, record_name, [](std::string*) { return false; });
}

std::string RecordCompletedRun(Program& program, Env& env, const std::string& record_name,
                               record::Run run, const std::vector<record::InputFile>& inputs) {
  // The in-memory record keeps each input once, by digest, as the loader
  // reads them back.
  std::vector<record::InputFile>& held = program.record.inputs;
  // `held` stays sorted by digest, which the binary search relies on. With digests "a1" and "c3"
  // held, "b2" is inserted before "c3"; a second "b2" then finds itself and is skipped.
  for (const record::InputFile& input : inputs) {
    const auto at = std::lower_bound(
        held.begin(), held.end(), input.sha256,
        [](const record::InputFile& f, const std::string& digest) { return f.sha256 < digest; });
    if (at == held.end() || at->sha256 != input.sha256) held.insert(at, input);
  }
  program.record.runs.push_back(std::move(run));
  // Refers into the vector, so no run may be added before the write below is done.
  const record::Run& added = program.record.runs.back();
  const std::vector<std::string> warnings = NewStreamWarnings(program);
  return Write(program, env, record_name, [&](std::string* err) {
    return program.writer.RecordRun(added, program.record.state, inputs, warnings, err);
  });
}

std::string RecordAdditionStaged(Program& program, Env& env, const std::string& record_name,
                                 const std::string& added_at,
                                 std::vector<record::CommodityAmounts> totals,
                                 const std::string& staged_sha256,
                                 const std::string& printout_sha256, AdditionUndo* undo) {
  record::AreaRecord& held = program.record;
  const int run_id = held.state.pending_run.value_or(0);
  undo->run_id = 0;
  for (record::Run& run : held.runs) {
    if (run.run_id != run_id) continue;
    undo->run_id = run_id;
    undo->added_at = std::exchange(run.added_at, added_at);
  }
  undo->totals = std::exchange(held.totals, std::move(totals));
  undo->area_counts = std::exchange(held.area_counts, AreaCountRows(program.counts));
  // The state is copied, and the warnings counted, before the lines below change them. The old
  // totals and counts are moved out instead, since they are replaced whole.
  undo->state = held.state;
  undo->warnings = held.warnings.size();
  held.state.generator = program.generator;
  held.state.pending_run.reset();
  held.state.staged_totals_sha256 = staged_sha256;
  held.state.totals_printout_sha256 = printout_sha256;
  // Checked once the state is updated, so that the draws are counted on the record as the addition
  // leaves it.
  const std::vector<std::string> warnings = NewStreamWarnings(program);
  return Write(program, env, record_name, [&](std::string* err) {
    return program.writer.RecordAddition(run_id, added_at, held.totals, held.area_counts,
                                         held.state, warnings, err);
  });
}

void UndoAddition(Program& program, AdditionUndo undo) {
  record::AreaRecord& held = program.record;
  for (record::Run& run : held.runs)
    if (undo.run_id != 0 && run.run_id == undo.run_id) run.added_at = std::move(undo.added_at);
  held.totals = std::move(undo.totals);
  held.area_counts = std::move(undo.area_counts);
  held.state = std::move(undo.state);
  // Warnings are only ever appended by an addition, so cutting the list back is enough: with 2
  // before and 1 added, resize(2) drops the new one.
  held.warnings.resize(undo.warnings);
}

std::string RecordRenamed(Program& program, Env& env, const std::string& record_name) {
  record::ResumeState& state = program.record.state;
  // No staged digest means no addition waits for its rename, so nothing is written.
  if (state.staged_totals_sha256.empty()) return std::string();
  state.totals_sha256 = state.staged_totals_sha256;
  state.staged_totals_sha256.clear();
  // Behind: the change's first write failed and was told; the next change
  // rewrites the record whole.
  if (program.record_behind) return std::string();
  return Write(program, env, record_name,
               [&](std::string* err) { return program.writer.RecordTotalsRenamed(err); });
}

std::string RecordTractId(Program& program, Env& env, const std::string& record_name,
                          const std::string& tract_id) {
  program.record.area.tract_id = tract_id;
  if (program.record_behind) return std::string();
  return Write(program, env, record_name,
               [&](std::string* err) { return program.writer.RecordTractId(tract_id, err); });
}

bool RecordFileExists(const Program& program, const Env& env, const std::string& record_name) {
  if (program.record.area.short_name.empty()) return false;
  struct stat st;
  const std::string path = PathIn(env.dir, record_name);
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RecordCaughtUp(Program& program, Env& env, const std::string& record_name, std::string* line) {
  // A missing file counts as caught up, since there is no record on disk that a resume could
  // wrongly believe.
  if (!program.record_behind || !RecordFileExists(program, env, record_name)) return true;
  std::string err;
  // Does not go through Write, which would show the failure and pause; here the caller gets the
  // line instead.
  if ((program.writer.is_open() || program.writer.Open(PathIn(env.dir, record_name), record_name,
                                                       &err) == record::WriterOpen::kOpen) &&
      program.writer.ReplaceAll(program.record, &err)) {
    program.record_behind = false;
    return true;
  }
  *line = RecordFailureLine(program, record_name);
  return false;
}

std::string RecordFailureLine(const Program& program, const std::string& record_name) {
  return record_name + ": " + record::FailureCause(program.writer.last_error());
}

std::vector<std::string> EndOfProgramLines(const Program& program) {
  std::vector<std::string> lines;
  if (!program.area.started || program.record.area.short_name.empty()) return lines;
  const std::string name = AreaFiles(program.area.short_name).record();
  // At most one line results: while the record is behind, it cannot be said to keep the run, so
  // the second message is left out.
  if (program.record_behind) {
    lines.push_back(name + " IS OUT OF DATE");
  } else if (program.run_to_add && program.record.state.pending_run) {
    lines.push_back("MODEL " + std::to_string(program.run.model_number) +
                    " WAS NOT ADDED TO THE TOTALS - IT IS KEPT IN " + name);
  }
  return lines;
}

}  // namespace assess
