#pragma once
// The simulation loop of a run: for iteration it = 1..n, the deposit count N
// (one deviate) and N deposits (eleven deviates each), whose amounts are
// added into the iteration's amounts and those into the model sums. What an
// iteration's amounts become (kestonb's scratch records, a replay's checks)
// is the taker's business; a visitor, when given, sees every deposit.
//
// Parallel draws. Each iteration takes exactly 1 + 11 N deviates and nothing
// else draws during the loop, so a cheap serial pass over a block of
// iterations finds every iteration's starting state (draw u, look up N, jump
// the state by 16807^(11 N)). The iterations of the block are then drawn in
// parallel (a thread for every 512 of the block's deposits, up to the thread
// count) into per-iteration buffers, and a serial pass takes them in
// iteration order: frequencies, model sums, the visitor's deposits, the
// taker. Everything that crosses iterations keeps the one-thread order, so
// the taker's and the visitor's calls and the final generator state are the
// same for every thread count (OMP_NUM_THREADS).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/amounts.h"
#include "engine/deposit_count.h"
#include "engine/sampling.h"

namespace engine {

/// Takes each iteration's outcome, in iteration order.
class IterationTaker {
 public:
  virtual ~IterationTaker() = default;
  /// Iteration `iteration` (from 1) drew `deposits` deposits adding up to
  /// `amounts`; `trouble` holds its short suite draws in draw order. false
  /// stops the loop after this iteration.
  virtual bool Take(int iteration, int deposits, const Amounts& amounts,
                    const std::vector<SuiteTrouble>& trouble) = 0;
};

/// Sees every drawn deposit, in iteration order and deposit order, before
/// its iteration is taken.
class DepositVisitor {
 public:
  virtual ~DepositVisitor() = default;
  /// Deposit `deposit` (from 0) of iteration `iteration` (from 1): its ore
  /// tonnage and, for variables 2..NVAR, the contained amount added to that
  /// variable's commodity (`contained[m - 2]` for variable m), the very
  /// 4-byte values the iteration's amounts received.
  virtual void Visit(int iteration, int deposit, float ore_tonnage,
                     std::span<const float> contained) = 0;
};

struct LoopOutput {
  Amounts sums{};                            ///< model sums per commodity
  std::array<std::int16_t, kCounts> freq{};  ///< iterations that drew N deposits
};

/// Runs `iterations` iterations from `state`, which ends past the last draw
/// taken. false when the taker stopped the loop: `state` is then past that
/// iteration's draws and no further. `visitor` may be null.
bool Simulate(const Sampler& sampler, const CountDraw& count_draw, int iterations,
              std::int32_t& state, IterationTaker& taker, LoopOutput& out,
              DepositVisitor* visitor = nullptr);

/// The progress number: the iteration through the picture "#####".
std::string ProgressText(int iteration);

/// Total deposits of a run: the sum of frequency(N) x N for N = 0..last, held
/// in a float.
float TotalDeposits(const std::array<std::int16_t, kCounts>& freq, int last_quantile);

}  // namespace engine
