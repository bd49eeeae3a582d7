#pragma once
// One durable point per plan. A plan whose area's record is in WAL mode sets
// the record's unsynced-plan mark in the area's first transaction (synced),
// then runs its steps with SQLite's synchronous=NORMAL and the area's files
// staged and renamed in the usual order but not synced: a killed process
// still leaves every file old or new and the record in step, only a power
// cut or a system crash can lose the unsynced tail. At the plan's end point
// every file of the area and its folder are synced, then the mark is
// cleared and the WAL checkpointed into the record, both synced by the
// checkpoint. A plan run again that
// finds the mark from an earlier boot cannot trust the area's files and
// record to agree, and starts the area again (assess/batch.cc); the mark of
// the same boot only says that the steps are not yet synced.

#include <string>

#include "assess/state.h"
#include "record/area_record.h"

namespace assess {

/// True when the mark of `state` was set before the system last started
/// (its boot id is not `boot_id`, or either is unknown).
bool MarkedBeforeARestart(const record::ResumeState& state, const std::string& boot_id);

/// For a resumed area whose plan syncs at its end, in WAL mode: the mark set
/// (unless the record holds it already), then the syncs deferred. Returns
/// the failure line, empty when done or not asked for.
std::string BeginPlanSyncs(Program& program, Env& env, const std::string& record_name);

/// The plan's end point, when its syncs were deferred: the area's files and
/// folder synced, the record's mark cleared and the WAL checkpointed, synced.
/// Returns the failure line, empty when done; the mark stays set on failure.
std::string EndPlanSyncs(Program& program, Env& env);

}  // namespace assess
