#pragma once
// The limits of an assessment, one place for every program and the record:
// the classic programs' array sizes and the generator's range.

#include <cstdint>

namespace common {

/// Iterations of an area: 1 to 4999.
inline constexpr int kMaxIterations = 4999;
/// The largest deposit count a quantile may name; the area tables' last
/// entry counts 499 or more deposits.
inline constexpr int kMaxCount = 499;
/// Entries of a deposit-count table: counts 0 to kMaxCount.
inline constexpr int kCounts = kMaxCount + 1;
/// Deposits a grade-tonnage data file may keep.
inline constexpr int kMaxKeptDeposits = 500;
/// The largest seed and generator state: the modulus 2147483647 less 1.
inline constexpr std::int64_t kMaxSeed = 2147483646;
/// Draws one deposit takes (its tonnage and grades); an iteration takes one
/// more for its count.
inline constexpr int kDrawsPerDeposit = 11;

}  // namespace common
