#pragma once
// The per-iteration counts and NPV sums of an economic scope as the record
// keeps them: BLOBs of n little-endian elements, iteration 1 first, counts
// as 4-byte two's-complement integers (type "i4") and NPV sums as IEEE 754
// 8-byte reals (type "f8"). A decoded count array is believed only when its
// length is 4 * n and no count is negative; an NPV array only when its
// length is 8 * n and every sum is finite.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace record {

inline constexpr std::string_view kCountElement = "i4";
inline constexpr int kCountElementSize = 4;
inline constexpr std::string_view kNpvElement = "f8";
inline constexpr int kNpvElementSize = 8;

std::string EncodeCounts(const std::vector<std::int32_t>& counts);
std::string EncodeNpvSums(const std::vector<double>& sums);

/// false with `why` (e.g. "holds 10 bytes for 3 counts", "count 2 is negative").
bool DecodeCounts(std::string_view bytes, std::int64_t n, std::vector<std::int32_t>* counts,
                  std::string* why);
/// false with `why` (e.g. "holds 10 bytes for 3 sums", "sum 1 is not finite").
bool DecodeNpvSums(std::string_view bytes, std::int64_t n, std::vector<double>* sums,
                   std::string* why);

}  // namespace record
