#pragma once
// Menu option 2: run a model (dialogue, load, simulation loop, printout).

#include "assess/state.h"

namespace assess {

/// Runs one model against the open area. A run that cannot go on shows its
/// refusal screen (assess/refusal.h); one refused before the simulation starts
/// leaves the program's state unchanged.
void RunModel(Program& program, Env& env);

}  // namespace assess
