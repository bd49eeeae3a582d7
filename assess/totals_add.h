#pragma once
// Menu option 4: add the results of the last run to the area totals and
// rewrite the totals printout.
//
// Allowed only after a model run has completed in the area since it was
// started or since the last addition. All or nothing: the count pairing and
// convolution run on copies of the tables and the generator state, the whole
// new totals file is written under a temporary name and renamed over the old
// one, and only then are the copies committed and the printout written.

#include <functional>
#include <string>
#include <string_view>

#include "assess/results_file.h"
#include "assess/state.h"

namespace assess {

/// Writes a whole file in place of `path`, all or nothing; false on failure.
using FileWriter = std::function<bool(const std::string& path, std::string_view bytes)>;

void AddRunToTotals(Program& program, Env& env);

/// The same with the writer of the new totals file given (tests make it fail).
void AddRunToTotals(Program& program, Env& env, const FileWriter& write_totals);

/// Adds scratch records 2..iterations + 1 field by field into the totals
/// records of `totals` (whole-file bytes) and sums the new totals per
/// commodity into `sums`; adds `deposits` to the header's tally (16 bits,
/// wrapping). false when a new amount cannot be encoded or a sum goes beyond
/// the 4-byte range.
bool AddRecords(std::string& totals, std::string_view scratch, int iterations, float deposits,
                Amounts& sums);

}  // namespace assess
