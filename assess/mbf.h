#pragma once
// The 4-byte real of the Microsoft Binary Format, least significant byte
// first:
//   byte 0: mantissa bits 7-0, byte 1: bits 15-8,
//   byte 2: bit 7 sign, bits 6-0 mantissa bits 22-16,
//   byte 3: exponent E biased by 129 (E <= 2 reads as 0).
// The IEEE single's fraction carries over unchanged; its exponent, biased by
// 127, moves up by 2.

#include <cstdint>

namespace assess {

/// Encodes one float as MBF bytes. false (overflow) when |value| >= 2^127,
/// infinite or NaN; zero, denormals and -0 give four zero bytes.
bool EncodeMbf(float value, std::uint8_t out[4]);
float DecodeMbf(const std::uint8_t in[4]);

}  // namespace assess
