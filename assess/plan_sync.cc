#include "assess/plan_sync.h"

#include <vector>

#include "assess/area_backup.h"
#include "assess/area_files.h"
#include "assess/record_keeping.h"
#include "common/file_open.h"

namespace assess {

bool MarkedBeforeARestart(const record::ResumeState& state, const std::string& boot_id) {
  return state.unsynced_plan && (boot_id.empty() || state.unsynced_boot != boot_id);
}

std::string BeginPlanSyncs(Program& program, Env& env, const std::string& record_name) {
  if (!program.plan_end_sync || program.syncs_deferred || !program.writer.is_open() ||
      program.writer.journal_mode() != "wal") {
    return std::string();
  }
  if (!program.record.state.unsynced_plan ||
      program.record.state.unsynced_boot != program.boot_id) {
    // Synced like every change before it: the mark is on the disk before
    // the first step that is not.
    const std::string line = RecordUnsyncedPlan(program, env, record_name, true);
    if (!line.empty()) return line;
  }
  DeferSyncs(program, env);
  return std::string();
}

std::string EndPlanSyncs(Program& program, Env& env) {
  if (!program.syncs_deferred) return std::string();
  program.syncs_deferred = false;
  env.files.DeferSyncs(false);
  const std::string& short_name = program.area.short_name;
  std::string cause;
  if (short_name.empty()) {
    // A start given up after its record: the record holds the mark, and the
    // plan run again takes the area from there.
    env.files.SyncFolder(env.dir, &cause);
    return std::string();
  }
  const AreaFiles files(short_name);
  // Every file of the area, also those an earlier, killed run of the plan
  // wrote and never synced; the record syncs itself below.
  for (const std::string& name : AreaFilesToBackUp(env.dir, short_name)) {
    if (name == files.record()) continue;
    if (!env.files.SyncFile(common::PathIn(env.dir, name), &cause)) return name + ": " + cause;
  }
  if (!env.files.SyncFolder(env.dir, &cause)) return short_name + ": " + cause;
  // The mark's clearing commit is synced, and with it the whole WAL before
  // it; the checkpoint after it then moves an empty tail, so that neither it
  // nor the close syncs the WAL again. A reader holding the checkpoint back
  // changes nothing but the WAL's length.
  std::string ignored;
  program.writer.SetSyncEachCommit(true, &ignored);
  const std::string line = RecordUnsyncedPlan(program, env, files.record(), false);
  if (line.empty()) program.writer.CheckpointWhole(&ignored);
  return line;
}

}  // namespace assess
