#include "assess/plan_sync.h"

#include <vector>

#include "assess/area_files.h"
#include "assess/record_keeping.h"
#include "common/file_open.h"
#include "record/area_backup.h"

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
  for (const std::string& name : record::AreaFilesToBackUp(env.dir, short_name)) {
    if (name == files.record()) continue;
    if (!env.files.SyncFile(common::PathIn(env.dir, name), &cause)) return name + ": " + cause;
  }
  if (!env.files.SyncFolder(env.dir, &cause)) return short_name + ": " + cause;
  // The mark is cleared, then the checkpoint syncs the whole WAL, the
  // clearing with it, and the record after copying it in. When a reader
  // holds the checkpoint back, the clearing is committed again with a sync
  // of the WAL. Either way the close's switch to the rollback journal
  // finds nothing left to sync in the WAL.
  std::string ignored;
  std::string line = RecordUnsyncedPlan(program, env, files.record(), false);
  const bool checkpointed = line.empty() && program.writer.CheckpointWhole(&ignored);
  program.writer.SetSyncEachCommit(true, &ignored);
  if (line.empty() && !checkpointed) {
    line = RecordUnsyncedPlan(program, env, files.record(), false);
  }
  return line;
}

}  // namespace assess
