#pragma once
// The amounts of one commodity in one scope (a run, or the area totals) as
// the record keeps them: one BLOB of n little-endian IEEE 754 4-byte reals,
// iteration 1 first (element type "f4", size 4; byte k*4 is the lowest byte
// of iteration k+1's amount). Beside the BLOB the record keeps figures that
// SQL can use without decoding it:
//   amount_sum   the sum of the n amounts, added in double in iteration order
//                (so amount_sum / n is the mean kestonr reports)
//   zero_count   how many of the n amounts are 0
//   amount_min, amount_max   the least and the greatest amount
// A decoded array is believed only when its length is 4 * n, its amounts are
// finite and not negative, and the figures agree with it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace record {

/// The element type name and size of an amount array.
inline constexpr std::string_view kAmountElement = "f4";
inline constexpr int kAmountElementSize = 4;

struct ArrayFigures {
  double sum = 0.0;
  std::int64_t zeros = 0;
  float min = 0.0f;  ///< 0 for an empty array
  float max = 0.0f;

  bool operator==(const ArrayFigures&) const = default;
};

/// The little-endian bytes of `amounts`.
std::string EncodeAmounts(const std::vector<float>& amounts);

/// The figures of `amounts` as the record keeps them.
ArrayFigures FiguresOf(const std::vector<float>& amounts);

/// Decodes `bytes` into `amounts` after checking that they hold `n` elements
/// of 4 bytes, each finite and not negative. false with `why` (e.g.
/// "holds 10 bytes for 3 amounts", "amount 2 is negative").
bool DecodeAmounts(std::string_view bytes, std::int64_t n, std::vector<float>* amounts,
                   std::string* why);

}  // namespace record
