#pragma once
// Menu option 4: add the results of the last run to the area totals and
// rewrite the totals printout.
//
// Allowed only after a model run has completed in the area since it was
// started or since the last addition. All or nothing: the count pairing and
// convolution run on copies of the tables and the generator state, the new
// totals file and the new printout are written complete under temporary
// names, and only then are the totals file and the printout renamed into
// place and the copies committed. Every refusal is one line ending
// " - TOTALS NOT CHANGED" ("A.TOT: DISK FULL - TOTALS NOT CHANGED"); a totals
// file made read-only is refused ("A.TOT: READ-ONLY - TOTALS NOT CHANGED").
// Every file of the addition is read, staged and renamed through
// `env.files`, so tests provoke each refusal on an in-memory file system.

#include <string>
#include <string_view>

#include "assess/area.h"
#include "assess/results_file.h"
#include "assess/state.h"

namespace assess {

void AddRunToTotals(Program& program, Env& env);

/// Option 4 without its refusal screen: the addition, with the record's
/// crash-safe steps (the new totals file complete under a temporary name,
/// the record with its digest, the rename, the record told of the rename).
/// Refused with its line and nothing changed; a printout that could not be
/// renamed after the totals file was is `ok` with that line in `lines`.
StepResult AddRunWith(Program& program, Env& env);

/// Adds scratch records 2..iterations + 1 field by field into the totals
/// records of `totals` (whole-file bytes) and sums the new totals per
/// commodity into `sums`; adds `deposits` to the header's tally (16 bits,
/// wrapping). false with the cause in `cause` when something does not fit:
/// "VALUE v TOO LARGE FOR A RESULTS RECORD" for a new amount the record cannot
/// hold, "SUM OF <commodity> TOO LARGE" for a sum beyond the 4-byte range.
bool AddRecords(std::string& totals, std::string_view scratch, int iterations, float deposits,
                Amounts& sums, std::string* cause);

}  // namespace assess
