#pragma once
// kestonb's simulation of a run: the engine's loop (engine/simulation.h)
// with each iteration shown and written as it is taken: the progress number
// at row 25, the iteration's "SUITE TROUBLE " lines, and its amounts as
// record it + 1 of the scratch file; then the screen is cleared and the total
// deposits are counted from the frequencies.

#include <cstdint>

#include "assess/results_file.h"
#include "common/console.h"
#include "engine/deposit_count.h"
#include "engine/sampling.h"
#include "engine/simulation.h"

namespace assess {

struct SimulationOutput : engine::LoopOutput {
  float total_deposits = 0.0f;
  float too_large = 0.0f;  ///< with kTooLarge: the amount no record can hold
};

enum class SimulationStatus { kOk, kWriteFailed, kTooLarge };

/// Runs `iterations` iterations from `state` (advanced past the last draw),
/// writing records 2 to iterations + 1 of `scratch`. `last_quantile` bounds
/// the count statistics. kWriteFailed when a record cannot be written,
/// kTooLarge when an amount cannot be encoded (the loop stops there: `state`
/// is past that iteration's draws and no further).
SimulationStatus Simulate(const engine::Sampler& sampler, const engine::CountDraw& count_draw,
                          int iterations, int last_quantile, std::int32_t& state,
                          ResultsFile& scratch, common::Console& console, SimulationOutput& out);

using engine::ProgressText;
using engine::TotalDeposits;

}  // namespace assess
