#pragma once
// The replay of a recorded run: the engine run again from the run's
// seed_state with its quantiles, its p0 and the area's iteration count, on
// the run's own inputs. Each iteration's amounts, summed in 4-byte
// arithmetic in deposit order as the engine adds them, must equal the
// amounts the record holds bit for bit (as a results record holds them: no
// -0 and no denormal, which it keeps as 0), and the generator must end in
// the run's end_state. A difference means that the record and this
// program's engine disagree: either may be at fault.

#include <string>

#include "econ/run_inputs.h"
#include "engine/simulation.h"
#include "record/area_record.h"

namespace econ {

/// Replays `run` of `area` (its iteration count) on `inputs`; every deposit
/// goes to `visitor` when it is given. false with one line in `err` naming
/// the area as `short_name` and the run.
bool ReplayRun(const std::string& short_name, const record::AreaRecord& area,
               const record::Run& run, const RunInputs& inputs, engine::DepositVisitor* visitor,
               std::string* err);

}  // namespace econ
