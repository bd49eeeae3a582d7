/*
 * Moves floats to and from MBF bytes by shifting and masking bits, so nothing is rounded. Normal
 * values below 2^127 in magnitude survive the trip bit for bit; zeros and denormals come back as
 * +0.
 */
#include "assess/mbf.h"

#include <cstring>

namespace assess {

bool EncodeMbf(float value, std::uint8_t out[4]) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const std::uint32_t sign = bits >> 31;
  const std::uint32_t exponent = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (exponent == 0) {  // zero, -0 and denormals
    std::memset(out, 0, 4);
    return true;
  }
  // 254 + 2 would wrap to 0 in the exponent byte and read back as zero. out is not written here.
  if (exponent >= 254) return false;  // 2^127 and beyond, infinities, NaN
  out[0] = static_cast<std::uint8_t>(fraction & 0xFF);
  out[1] = static_cast<std::uint8_t>((fraction >> 8) & 0xFF);
  out[2] = static_cast<std::uint8_t>((sign << 7) | (fraction >> 16));
  out[3] = static_cast<std::uint8_t>(exponent + 2);
  return true;
}

float DecodeMbf(const std::uint8_t in[4]) {
  const std::uint32_t exponent = in[3];
  // Exponent 2 would turn into a denormal, and 0 or 1 would wrap below zero.
  if (exponent <= 2) return 0.0f;
  const std::uint32_t sign = in[2] >> 7;
  const std::uint32_t fraction = (static_cast<std::uint32_t>(in[2] & 0x7F) << 16) |
                                 (static_cast<std::uint32_t>(in[1]) << 8) | in[0];
  const std::uint32_t bits = (sign << 31) | ((exponent - 2) << 23) | fraction;
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace assess
