#pragma once
// Resuming an area from its record "<short>.db": the area as it was after
// its last committed change, with its lock held, and its files put in step
// with the record.
//
// In order, refusing before anything changes:
//   1. the record read whole (its refusals: no record, DAMAGED, FORMAT
//      VERSION n, ...); the short name as given, the record found without
//      regard to case when the exact name does not exist;
//   2. the area's lock;
//   3. the totals file: the bytes the record last wrote, the new totals file
//      of an addition whose rename was cut off (recorded as staged), or that
//      file still under its temporary name. Anything else is refused with
//      "<short>.TOT DOES NOT MATCH THE ASSESSMENT RECORD".
// Then: a staged temporary totals file is renamed into place (roll forward)
// and any other temporary of it removed; the totals printout and the last
// model printout are rewritten from the record when their digest differs
// from the recorded one; the scratch file of a run not added is re-created
// from its amounts. Each of these steps can be cut off and done again.

#include <string>
#include <vector>

#include "assess/state.h"
#include "assess/step_result.h"
#include "common/file_system.h"

namespace assess {

/// Restores the area `short_name` (as given, not upper-cased) in folder
/// `dir` into `program`: its area started, the lock held, the record's
/// writer open. Refused: the one line for standard error and the exit
/// status. The area's files go through `fs`, its record does not.
/// Who resumes: the dialogue (`--resume SHORT`) refuses an area whose record
/// holds the unsynced-plan mark (its plan stopped before its end point, and
/// only the plan knows how to go on), with
/// "<short>.db: ITS PLAN STOPPED BEFORE ITS END - RUN THE PLAN AGAIN (kestonb --batch)".
enum class ResumeBy { kDialogue, kPlan };

StepResult ResumeArea(Program& program, const std::string& dir, const std::string& short_name,
                      common::FileSystem& fs = common::PosixFiles(),
                      ResumeBy by = ResumeBy::kDialogue);

}  // namespace assess
