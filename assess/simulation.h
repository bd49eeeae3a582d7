#pragma once
// The simulation loop of a run: for iteration it = 1..n, the progress number
// at row 25, the deposit count N (one deviate), N deposits (eleven deviates
// each), and the iteration's amounts written as record it + 1 of the scratch
// file and added into the model sums; then the screen is cleared and the
// total deposits are counted from the frequencies.
//
// Parallel draws. Each iteration takes exactly 1 + 11 N deviates and nothing
// else draws during the loop, so a cheap serial pass over a block of
// iterations finds every iteration's starting state (draw u, look up N, jump
// the state by 16807^(11 N)). The iterations of the block are then drawn in
// parallel into per-iteration buffers, and a serial pass takes them in
// iteration order: progress, "SUITE TROUBLE " lines, frequencies, model sums
// and records. Everything that crosses iterations keeps the one-thread order,
// so scratch records, console output and the final generator state are the
// same for every thread count (OMP_NUM_THREADS).

#include <array>
#include <cstdint>
#include <string>

#include "assess/deposit_count.h"
#include "assess/results_file.h"
#include "assess/sampling.h"
#include "assess/state.h"
#include "common/console.h"

namespace assess {

struct SimulationOutput {
  Amounts sums{};                            ///< model sums per commodity
  std::array<std::int16_t, kCounts> freq{};  ///< iterations that drew N deposits
  float total_deposits = 0.0f;
  float too_large = 0.0f;  ///< with kTooLarge: the amount no record can hold
};

enum class SimulationStatus { kOk, kWriteFailed, kTooLarge };

/// Runs `iterations` iterations from `state` (advanced past the last draw),
/// writing records 2 to iterations + 1 of `scratch`. `last_quantile` bounds
/// the count statistics. kWriteFailed when a record cannot be written,
/// kTooLarge when an amount cannot be encoded (the loop stops there: `state`
/// is past that iteration's draws and no further).
SimulationStatus Simulate(const Sampler& sampler, const CountDraw& count_draw, int iterations,
                          int last_quantile, std::int32_t& state, ResultsFile& scratch,
                          common::Console& console, SimulationOutput& out);

/// The progress number: the iteration through the picture "#####".
std::string ProgressText(int iteration);

/// Total deposits of a run: the sum of frequency(N) x N for N = 0..last, held
/// in a float.
float TotalDeposits(const std::array<std::int16_t, kCounts>& freq, int last_quantile);

}  // namespace assess
