/*
 * Decodes hex text into floats, eight digits each, assembling the bits as an integer so that the
 * host's byte order does not matter.
 */
#include "tests/support/hex_floats.h"

#include <cstdint>
#include <cstring>

namespace support {
namespace {

int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::vector<float> FloatsFromHex(const std::string& hex) {
  std::vector<float> out;
  if (hex.size() % 8 != 0) return out;
  for (std::size_t at = 0; at < hex.size(); at += 8) {
    std::uint32_t bits = 0;
    for (int byte = 0; byte < 4; ++byte) {
      const int hi = Digit(hex[at + 2 * byte]), lo = Digit(hex[at + 2 * byte + 1]);
      // One bad digit also discards the floats already decoded.
      if (hi < 0 || lo < 0) return {};
      // The first byte is the lowest: 0000803F gives 0x3F800000, which is 1.0.
      bits |= static_cast<std::uint32_t>(hi * 16 + lo) << (8 * byte);
    }
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    out.push_back(f);
  }
  return out;
}

}  // namespace support
