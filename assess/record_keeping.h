#pragma once
// Keeping the area's record "<short>.db" in step with the area: after each
// change (an area start, a completed run, an addition) the program's
// in-memory record is updated and the change written in one transaction.
// Each call is given the record's file name (`record_name`, "<short>.db"),
// so that an area being started names its own file.
//
// A write that fails leaves the option as it is: the line
// "<short>.db: <CAUSE> - THE AREA CANNOT BE RESUMED" is shown with the
// 2-second pause of the printing messages, the file is marked behind and
// the next change rewrites it whole from the in-memory record.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "assess/state.h"
#include "record/area_record.h"

namespace assess {

/// Option 1: the record opened afresh for the area and filled with
/// `program.record` (the area row, no runs). Returns the failure line, empty
/// when written.
///
/// A plan that syncs at its end sets the unsynced-plan mark in this first
/// transaction when the record is in WAL mode, and defers the syncs from
/// there on (a new record is not synced even here: a power cut that takes
/// it away leaves no record, and the plan starts the area again). Otherwise
/// `sync_staged`, when given, is called before the commit: files staged
/// without their syncs in the hope of WAL are synced then.
std::string RecordAreaStart(Program& program, Env& env, const std::string& record_name,
                            const std::function<std::string()>& sync_staged = {});

/// The whole record written again from `program.record`: after a step that
/// had recorded its change and then failed, so that the file holds no more
/// than the area. Returns the failure line, empty when written.
std::string RecordAgain(Program& program, Env& env, const std::string& record_name);

/// Option 2: `run` appended to the in-memory record and written with the
/// state after it and the input files it read (`inputs`, kept once per digest).
std::string RecordCompletedRun(Program& program, Env& env, const std::string& record_name,
                               record::Run run, const std::vector<record::InputFile>& inputs);

/// What an addition changes in the in-memory record, as it was before: an
/// addition given up puts back just these parts.
struct AdditionUndo {
  int run_id = 0;  ///< of the run marked added; 0 when none was
  std::optional<std::string> added_at;
  std::vector<record::CommodityAmounts> totals;
  std::vector<record::CountRow> area_counts;
  record::ResumeState state;
  std::size_t warnings = 0;  ///< the number of warnings before
};

/// Option 4, before the rename of the new totals file: the pending run marked
/// added at `added_at`, the new totals amounts and count tables, and the
/// state with the staged totals file's digest. `undo` receives what these
/// replaced.
std::string RecordAdditionStaged(Program& program, Env& env, const std::string& record_name,
                                 const std::string& added_at,
                                 std::vector<record::CommodityAmounts> totals,
                                 const std::string& staged_sha256,
                                 const std::string& printout_sha256, AdditionUndo* undo);

/// The in-memory record as before the addition that filled `undo`.
void UndoAddition(Program& program, AdditionUndo undo);

/// Option 4, after the rename: the staged digest becomes the totals file's.
std::string RecordRenamed(Program& program, Env& env, const std::string& record_name);

/// The area's tract id set to `tract_id` in the in-memory record and the
/// file. Returns the failure line, empty when written.
std::string RecordTractId(Program& program, Env& env, const std::string& record_name,
                          const std::string& tract_id);

/// Once the unsynced-plan mark is committed: the record's commits and the
/// area's file writes no longer synced one by one (until EndPlanSyncs).
void DeferSyncs(Program& program, Env& env);

/// The unsynced-plan mark set (with the program's boot id) or cleared in
/// the in-memory record and the file. Returns the failure line, empty when
/// written.
std::string RecordUnsyncedPlan(Program& program, Env& env, const std::string& record_name,
                               bool mark);

/// True when the area has a record and its file exists as a plain file: a
/// record a resume would believe.
bool RecordFileExists(const Program& program, const Env& env, const std::string& record_name);

/// Option 4, first: a record file that exists and is behind is written again
/// whole from `program.record`, without a message. false with the line
/// "<short>.db: <cause>" when it cannot be.
bool RecordCaughtUp(Program& program, Env& env, const std::string& record_name, std::string* line);

/// "<short>.db: <cause>" of the record writer's last failure.
std::string RecordFailureLine(const Program& program, const std::string& record_name);

/// What standard error is told at the program end: "<short>.db IS OUT OF
/// DATE" while the record is behind, and "MODEL n WAS NOT ADDED TO THE
/// TOTALS - IT IS KEPT IN <short>.db" for a completed, recorded run not added.
std::vector<std::string> EndOfProgramLines(const Program& program);

}  // namespace assess
