#pragma once
// Menu option 2: run a model (dialogue, load, simulation loop, printout).

#include "assess/area.h"
#include "assess/run_dialogue.h"
#include "assess/state.h"

namespace assess {

/// Runs one model against the open area. A run that cannot go on shows its
/// refusal screen (assess/refusal.h); one refused before the simulation starts
/// leaves the program's state unchanged.
void RunModel(Program& program, Env& env);

/// The run of option 2 after its dialogue: the model loaded and checked, the
/// simulation, the printout and the record of the run. Refused (`lines`, the
/// last one in `line`) with the program's state unchanged when refused before
/// the simulation starts.
StepResult RunWithAnswers(Program& program, Env& env, const RunAnswers& answers);

}  // namespace assess
