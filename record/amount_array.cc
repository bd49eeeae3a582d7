/*
 * Turns amounts into the record's bytes and back, and computes the figures kept beside them.
 * Shifts on the 32-bit pattern fix the byte order whatever the host's. Only decoding checks the
 * values; encoding and the figures take them as they come.
 */
#include "record/amount_array.h"

#include <bit>
#include <cmath>

namespace record {

std::string EncodeAmounts(const std::vector<float>& amounts) {
  std::string bytes(amounts.size() * kAmountElementSize, '\0');
  for (std::size_t k = 0; k < amounts.size(); ++k) {
    const auto bits = std::bit_cast<std::uint32_t>(amounts[k]);
    for (int b = 0; b < kAmountElementSize; ++b) {
      bytes[k * kAmountElementSize + static_cast<std::size_t>(b)] =
          static_cast<char>((bits >> (8 * b)) & 0xFFu);
    }
  }
  return bytes;
}

ArrayFigures FiguresOf(const std::vector<float>& amounts) {
  ArrayFigures f;
  for (std::size_t k = 0; k < amounts.size(); ++k) {
    const float a = amounts[k];
    f.sum += static_cast<double>(a);
    if (a == 0.0f) ++f.zeros;
    // The first amount seeds both extremes: starting from the default 0, the least of 0.2 and 0.3
    // would stay 0.
    if (k == 0 || a < f.min) f.min = a;
    if (k == 0 || a > f.max) f.max = a;
  }
  return f;
}

bool DecodeAmounts(std::string_view bytes, std::int64_t n, std::vector<float>* amounts,
                   std::string* why) {
  if (n < 0 || bytes.size() != static_cast<std::uint64_t>(n) * kAmountElementSize) {
    *why = "holds " + std::to_string(bytes.size()) + " bytes for " + std::to_string(n) + " amounts";
    return false;
  }
  // Filled apart from `amounts`, which so keeps its contents on a refusal.
  std::vector<float> out(static_cast<std::size_t>(n));
  for (std::size_t k = 0; k < out.size(); ++k) {
    std::uint32_t bits = 0;
    for (int b = 0; b < kAmountElementSize; ++b) {
      // The step through unsigned char keeps a byte such as 0x80 from sign-extending over the
      // higher bits where char is signed.
      bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(
                  bytes[k * kAmountElementSize + static_cast<std::size_t>(b)]))
              << (8 * b);
    }
    const float a = std::bit_cast<float>(bits);
    if (!std::isfinite(a)) {
      *why = "amount " + std::to_string(k + 1) + " is not finite";
      return false;
    }
    // -0.0f is not below 0, so it passes.
    if (a < 0.0f) {
      *why = "amount " + std::to_string(k + 1) + " is negative";
      return false;
    }
    out[k] = a;
  }
  *amounts = std::move(out);
  return true;
}

}  // namespace record
