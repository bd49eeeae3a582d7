#include "engine/simulation.h"

#include <algorithm>
#include <array>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "common/interrupt.h"
#include "engine/generator.h"

namespace engine {
namespace {

int Threads() {
#ifdef _OPENMP
  return omp_get_max_threads();
#else
  return 1;
#endif
}

// The team for a block of `deposits` deposits: a thread for every
// kDepositsPerThread of them or part of it (about 0.15 ms of draws), at most
// `threads`. A small block is drawn by few threads or the main thread alone:
// waking a team and its spinning at the barrier would cost more than the
// draws.
constexpr long kDepositsPerThread = 512;
int TeamFor(long deposits, int threads) {
  const long team = (deposits + kDepositsPerThread - 1) / kDepositsPerThread;
  return static_cast<int>(std::clamp(team, 1L, static_cast<long>(threads)));
}

// Per-iteration work of one block, filled in parallel and taken in order.
struct IterationSlot {
  std::int32_t start = 0;  ///< state after the count deviate
  std::int32_t end = 0;    ///< state after the iteration's last deposit
  int deposits = 0;
  Amounts amounts{};
  std::vector<SuiteTrouble> trouble;
  /// With a visitor: the values each deposit added, NVAR per deposit.
  std::vector<float> added;
};

void DrawIteration(const Sampler& sampler, bool visited, IterationSlot& slot) {
  slot.amounts.fill(0.0f);
  slot.trouble.clear();
  std::int32_t state = slot.start;
  SuiteTrouble trouble;
  if (!visited) {
    for (int d = 0; d < slot.deposits; ++d) {
      if (sampler.DrawAndAdd(state, slot.amounts, trouble)) slot.trouble.push_back(trouble);
    }
    return;
  }
  const auto nvar = static_cast<std::size_t>(sampler.variables());
  slot.added.resize(nvar * static_cast<std::size_t>(slot.deposits));
  for (int d = 0; d < slot.deposits; ++d) {
    float* added = slot.added.data() + nvar * static_cast<std::size_t>(d);
    if (sampler.DrawAndAdd(state, slot.amounts, trouble, added)) slot.trouble.push_back(trouble);
  }
}

}  // namespace

std::string ProgressText(int iteration) {
  // The picture "#####" for 1..4999: right-aligned in five columns.
  std::string digits = std::to_string(iteration);
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), ' ');
  return digits;
}

float TotalDeposits(const std::array<std::int16_t, kCounts>& freq, int last_quantile) {
  float total = 0.0f;
  for (int j = 1; j <= last_quantile + 1; ++j) {
    total =
        static_cast<float>(static_cast<double>(total) +
                           static_cast<double>(freq[static_cast<std::size_t>(j) - 1]) * (j - 1));
  }
  return total;
}

bool Simulate(const Sampler& sampler, const CountDraw& count_draw, int iterations,
              std::int32_t& state, IterationTaker& taker, LoopOutput& out,
              DepositVisitor* visitor) {
  out = LoopOutput{};
  static const JumpTable jumps;
  const int threads = Threads();
  // A block keeps every thread busy while the per-iteration buffers stay small;
  // two of them let one block be taken in order while the next is drawn.
  const int block = std::min(iterations, std::max(64, 64 * threads));
  const int blocks = (iterations + block - 1) / block;
  std::array<std::vector<IterationSlot>, 2> buffers;
  for (auto& buffer : buffers) buffer.resize(static_cast<std::size_t>(block));
  const auto nvar = static_cast<std::size_t>(sampler.variables());

  // Pass 1, serial: the count deviate of each iteration of block k, then a
  // jump over its deposits' deviates to the next iteration's first draw.
  long block_deposits = 0;  // of the block prepare() made last
  auto prepare = [&](int k) {
    std::vector<IterationSlot>& slots = buffers[static_cast<std::size_t>(k % 2)];
    const int base = 1 + k * block;
    const int size = std::min(block, iterations - base + 1);
    block_deposits = 0;
    for (int b = 0; b < size; ++b) {
      IterationSlot& slot = slots[static_cast<std::size_t>(b)];
      state = Step(state);
      slot.deposits = count_draw.Draw(UniformOf(state));
      slot.start = state;
      state = jumps.OverDeposits(state, slot.deposits);
      slot.end = state;
      block_deposits += slot.deposits;
    }
    return size;
  };

  // Pass 3, serial and in iteration order: frequencies, model sums, the
  // visits, the taker.
  auto take = [&](int k, int size) {
    const std::vector<IterationSlot>& slots = buffers[static_cast<std::size_t>(k % 2)];
    const int base = 1 + k * block;
    for (int b = 0; b < size; ++b) {
      const int it = base + b;
      const IterationSlot& slot = slots[static_cast<std::size_t>(b)];
      ++out.freq[static_cast<std::size_t>(slot.deposits)];
      for (std::size_t c = 0; c < out.sums.size(); ++c) out.sums[c] = out.sums[c] + slot.amounts[c];
      if (visitor != nullptr) {
        for (int d = 0; d < slot.deposits; ++d) {
          const float* added = slot.added.data() + nvar * static_cast<std::size_t>(d);
          visitor->Visit(it, d, added[0], std::span<const float>(added + 1, nvar - 1));
        }
      }
      if (!taker.Take(it, slot.deposits, slot.amounts, slot.trouble)) {
        // The loop stops here: the draws of later iterations are taken back.
        state = slot.end;
        return false;
      }
    }
    return true;
  };

  int taken_size = 0;
  for (int k = 0; k <= blocks; ++k) {
    const int size = k < blocks ? prepare(k) : 0;
    [[maybe_unused]] const int team = TeamFor(size > 0 ? block_deposits : 0, threads);
    std::vector<IterationSlot>& slots = buffers[static_cast<std::size_t>(k % 2)];
    bool going = true;
    // Pass 2: block k's deposits, each iteration from its own starting state,
    // while the main thread takes block k - 1 in order.
#ifdef _OPENMP
#pragma omp parallel num_threads(team)
#endif
    {
#ifdef _OPENMP
#pragma omp master
#endif
      {
        if (k > 0) going = take(k - 1, taken_size);
      }
#ifdef _OPENMP
#pragma omp for schedule(dynamic, 1) nowait
#endif
      for (int b = 0; b < size; ++b)
        DrawIteration(sampler, visitor != nullptr, slots[static_cast<std::size_t>(b)]);
    }
    if (!going) return false;
    taken_size = size;
    // A signal ends the run between blocks.
    common::SafePoint();
  }
  return true;
}

}  // namespace engine
