#pragma once
// The deposit-count distribution of a run: 3, 5 or 9 quantiles q1 <= ... <= qn
// at the levels 0.9, 0.5, 0.1, ... become a probability table P[0..qn].
//
//   lower segment 0..q1, mass 1 - L1: q1 = 0 puts it on 0; otherwise
//     h = m / (2 q1 + 1), 2h on 0..q1-1 and h on q1;
//   inner segment qk..qk+1, mass Lk - Lk+1, d = qk+1 - qk: d = 0 puts it on qk,
//     d = 1 gives h = m / 2 to both ends, d >= 2 gives h = m / (2d) to both
//     ends and 2h to every count between;
//   tail: Ln on qn;
//   a fixed p0 (-0.01 <= p0 <= 1) replaces P[0] and rescales the rest by
//     (1 - p0) / (1 - P[0]).
// Every weight and every stored update is rounded to float.
//
// A draw takes one deviate u and returns the first N whose float running sum
// exceeds u (strictly), or qn when none does.

#include <array>
#include <cstdint>

#include "common/limits.h"
#include "common/tables.h"

namespace engine {

using common::kCounts;  // deposit counts 0 to 499

using CountProbabilities = std::array<float, kCounts>;

/// Builds P[0..qn] in `table` (entries above qn are left as they are). false
/// when a fixed p0 meets a table whose whole mass is already on 0 deposits
/// (the deposit count is then inconsistently given).
bool BuildCountTable(int num_quantiles, const std::int16_t* quantiles, float p0,
                     CountProbabilities& table);

/// The draw by a search over the running sums of P[0..last], built once per
/// run (the linear draw of deposit_count_reference.h finds the same count).
class CountDraw {
 public:
  CountDraw(const CountProbabilities& table, int last);
  int Draw(float u) const;

 private:
  std::array<float, kCounts> running_{};
  int last_ = 0;
  bool ascending_ = true;
};

}  // namespace engine
