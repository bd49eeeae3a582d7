#include "assess/simulation.h"

#include <algorithm>
#include <array>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "assess/generator.h"
#include "common/interrupt.h"

namespace assess {
namespace {

int Threads() {
#ifdef _OPENMP
  return omp_get_max_threads();
#else
  return 1;
#endif
}

// Per-iteration work of one block, filled in parallel and taken in order.
struct IterationSlot {
  std::int32_t start = 0;  ///< state after the count deviate
  std::int32_t end = 0;    ///< state after the iteration's last deposit
  int deposits = 0;
  Amounts amounts{};
  RecordBytes record{};
  bool packed = false;  ///< false when an amount cannot be encoded
  std::vector<SuiteTrouble> trouble;
};

void DrawIteration(const Sampler& sampler, IterationSlot& slot) {
  slot.amounts.fill(0.0f);
  slot.trouble.clear();
  std::int32_t state = slot.start;
  SuiteTrouble trouble;
  for (int d = 0; d < slot.deposits; ++d) {
    if (sampler.DrawAndAdd(state, slot.amounts, trouble)) slot.trouble.push_back(trouble);
  }
  slot.packed = PackRecord(slot.amounts, slot.record);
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

SimulationStatus Simulate(const Sampler& sampler, const CountDraw& count_draw, int iterations,
                          int last_quantile, std::int32_t& state, ResultsFile& scratch,
                          common::Console& console, SimulationOutput& out) {
  out = SimulationOutput{};
  static const JumpTable jumps;
  const int threads = Threads();
  // A block keeps every thread busy while the per-iteration buffers stay small;
  // two of them let one block be taken in order while the next is drawn.
  const int block = std::min(iterations, std::max(64, 64 * threads));
  const int blocks = (iterations + block - 1) / block;
  std::array<std::vector<IterationSlot>, 2> buffers;
  for (auto& buffer : buffers) buffer.resize(static_cast<std::size_t>(block));

  SimulationStatus status = SimulationStatus::kWriteFailed;  // when a take stops

  // Pass 1, serial: the count deviate of each iteration of block k, then a
  // jump over its deposits' deviates to the next iteration's first draw.
  auto prepare = [&](int k) {
    std::vector<IterationSlot>& slots = buffers[static_cast<std::size_t>(k % 2)];
    const int base = 1 + k * block;
    const int size = std::min(block, iterations - base + 1);
    for (int b = 0; b < size; ++b) {
      IterationSlot& slot = slots[static_cast<std::size_t>(b)];
      state = Step(state);
      slot.deposits = count_draw.Draw(UniformOf(state));
      slot.start = state;
      state = jumps.OverDeposits(state, slot.deposits);
      slot.end = state;
    }
    return size;
  };

  // Pass 3, serial and in iteration order: progress, trouble lines,
  // frequencies, model sums, records.
  auto take = [&](int k, int size) {
    const std::vector<IterationSlot>& slots = buffers[static_cast<std::size_t>(k % 2)];
    const int base = 1 + k * block;
    for (int b = 0; b < size; ++b) {
      const int it = base + b;
      const IterationSlot& slot = slots[static_cast<std::size_t>(b)];
      console.Progress(25, 1, ProgressText(it), it == iterations);
      // A trouble line follows the progress number on its row.
      if (!slot.trouble.empty()) console.Locate(25, 6);
      for (const SuiteTrouble& t : slot.trouble) console.WriteLine(SuiteTroubleLine(t));
      ++out.freq[static_cast<std::size_t>(slot.deposits)];
      for (std::size_t c = 0; c < out.sums.size(); ++c) out.sums[c] = out.sums[c] + slot.amounts[c];
      if (!slot.packed || !scratch.Write(it + 1, slot.record)) {
        // The loop stops here: the draws of later iterations are taken back.
        state = slot.end;
        if (!slot.packed) {
          status = SimulationStatus::kTooLarge;
          std::uint8_t bytes[4];
          for (float amount : slot.amounts) {
            if (!EncodeMbf(amount, bytes)) {
              out.too_large = amount;
              break;
            }
          }
        }
        return false;
      }
    }
    return true;
  };

  int taken_size = 0;
  for (int k = 0; k <= blocks; ++k) {
    const int size = k < blocks ? prepare(k) : 0;
    std::vector<IterationSlot>& slots = buffers[static_cast<std::size_t>(k % 2)];
    bool written = true;
    // Pass 2: block k's deposits, each iteration from its own starting state,
    // while the main thread takes block k - 1 in order.
#ifdef _OPENMP
#pragma omp parallel num_threads(threads)
#endif
    {
#ifdef _OPENMP
#pragma omp master
#endif
      {
        if (k > 0) written = take(k - 1, taken_size);
      }
#ifdef _OPENMP
#pragma omp for schedule(dynamic, 1) nowait
#endif
      for (int b = 0; b < size; ++b) DrawIteration(sampler, slots[static_cast<std::size_t>(b)]);
    }
    if (!written) return status;
    taken_size = size;
    // A signal ends the run between blocks; the scratch file goes with the
    // program's other files.
    common::SafePoint();
  }
  // The last records may still sit in the file's buffer.
  if (!scratch.Flush()) return SimulationStatus::kWriteFailed;
  console.Clear();
  out.total_deposits = TotalDeposits(out.freq, last_quantile);
  return SimulationStatus::kOk;
}

}  // namespace assess
