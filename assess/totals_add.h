#pragma once
// Menu option 4: add the results of the last run to the area totals and
// rewrite the totals printout.

#include "assess/state.h"

namespace assess {

void AddRunToTotals(Program& program, Env& env);

}  // namespace assess
