#pragma once
// An independent reading of results-record fields for end-to-end tests, so
// that they do not check the program's codec with itself.

#include <cstdint>
#include <cstring>
#include <string>

namespace support {

/// The MBF field at byte `at` of `bytes` as a float: exponent byte E (E <= 2
/// is zero), sign bit 7 of byte 2, 23 mantissa bits.
inline float MbfField(const std::string& bytes, std::size_t at) {
  const auto b = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
  };
  if (b(3) <= 2) return 0.0f;
  const std::uint32_t bits =
      ((b(2) & 0x80u) << 24) | ((b(3) - 2) << 23) | ((b(2) & 0x7Fu) << 16) | (b(1) << 8) | b(0);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace support
