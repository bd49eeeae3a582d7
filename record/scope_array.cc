/*
 * Turns the per-iteration arrays of a scope into little-endian bytes and back. Encoding checks no
 * values; decoding first holds the byte length against the caller's n, then converts and checks
 * element by element in a local vector. That vector is moved to the output only at the end, so a
 * refused array leaves the output as it was and a reason in `why`.
 */
#include "record/scope_array.h"

#include <bit>
#include <cmath>

namespace record {
namespace {

template <typename Bits>
void PutLittleEndian(Bits bits, std::string* bytes) {
  // Shifting, rather than copying memory, makes the bytes the same on a host of either byte order.
  for (std::size_t b = 0; b < sizeof(Bits); ++b) {
    bytes->push_back(static_cast<char>((bits >> (8 * b)) & 0xFFu));
  }
}

template <typename Bits>
Bits GetLittleEndian(std::string_view bytes, std::size_t k) {
  Bits bits = 0;
  for (std::size_t b = 0; b < sizeof(Bits); ++b) {
    // The cast to unsigned char comes first: a signed char of 0xFF would widen to all ones and
    // spoil the higher bytes. 02 01 00 00 gives 2 + (1 << 8) = 258.
    bits |= static_cast<Bits>(static_cast<unsigned char>(bytes[k * sizeof(Bits) + b])) << (8 * b);
  }
  return bits;
}

bool LengthHolds(std::string_view bytes, std::int64_t n, std::size_t size, const char* what,
                 std::string* why) {
  // A negative n must fail before the cast makes it huge; the callers size their vectors by n
  // after this.
  if (n >= 0 && bytes.size() == static_cast<std::uint64_t>(n) * size) return true;
  *why = "holds " + std::to_string(bytes.size()) + " bytes for " + std::to_string(n) + " " + what;
  return false;
}

}  // namespace

std::string EncodeCounts(const std::vector<std::int32_t>& counts) {
  std::string bytes;
  bytes.reserve(counts.size() * kCountElementSize);
  for (std::int32_t c : counts) PutLittleEndian(std::bit_cast<std::uint32_t>(c), &bytes);
  return bytes;
}

std::string EncodeNpvSums(const std::vector<double>& sums) {
  std::string bytes;
  bytes.reserve(sums.size() * kNpvElementSize);
  for (double s : sums) PutLittleEndian(std::bit_cast<std::uint64_t>(s), &bytes);
  return bytes;
}

bool DecodeCounts(std::string_view bytes, std::int64_t n, std::vector<std::int32_t>* counts,
                  std::string* why) {
  if (!LengthHolds(bytes, n, kCountElementSize, "counts", why)) return false;
  std::vector<std::int32_t> out(static_cast<std::size_t>(n));
  for (std::size_t k = 0; k < out.size(); ++k) {
    out[k] = std::bit_cast<std::int32_t>(GetLittleEndian<std::uint32_t>(bytes, k));
    if (out[k] < 0) {
      *why = "count " + std::to_string(k + 1) + " is negative";
      return false;
    }
  }
  *counts = std::move(out);
  return true;
}

bool DecodeNpvSums(std::string_view bytes, std::int64_t n, std::vector<double>* sums,
                   std::string* why) {
  if (!LengthHolds(bytes, n, kNpvElementSize, "sums", why)) return false;
  std::vector<double> out(static_cast<std::size_t>(n));
  for (std::size_t k = 0; k < out.size(); ++k) {
    out[k] = std::bit_cast<double>(GetLittleEndian<std::uint64_t>(bytes, k));
    // Refuses NaN as well as both infinities.
    if (!std::isfinite(out[k])) {
      *why = "sum " + std::to_string(k + 1) + " is not finite";
      return false;
    }
  }
  *sums = std::move(out);
  return true;
}

}  // namespace record
