#pragma once
// kestonb --batch PLAN...: the assessments of batch plans (assess/plan.h),
// in the order given, in one process, asking nothing.
//
// Every plan is read and checked first; any problem is listed as
// "FILE:LINE:COLUMN: message" and the batch stops with status 2 before a file
// is created or changed. Then each plan in turn, each in a program state of
// its own: the area started as option 1 starts it (its lock taken first; a
// lock held elsewhere stops with status 2), or with `resume = true` and a
// record, compared with the record and restored from it; then its runs as
// option 2 runs them, each added as option 4 adds it when the plan says so.
// Progress goes to the error stream, one line per run
// ("plan.toml: run 2/5: model 28, 4999 iterations, 0.31 s"), with the lines
// a session gives at its end (a run not added) when the plan's area closes.
// A step that fails stops the batch with status 1 and the line
// "<plan>: run 2: <cause>" ("<plan>: area: <cause>" for the start); what
// was completed stays, and the area's record holds it.

#include <ostream>
#include <string>
#include <vector>

#include "common/clock.h"

namespace assess {

struct BatchEnd {
  int status = 0;
  int signal = 0;  ///< the signal that stopped the batch, 0 for none
};

/// Runs the plan files `plans` with the areas in folder `dir`; TNTABLE.DAT
/// and the models are read there too.
BatchEnd RunBatch(const std::vector<std::string>& plans, const std::string& dir,
                  const common::Clock& clock, std::ostream& err);

}  // namespace assess
