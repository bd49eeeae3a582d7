/*
 * Checks the MBF conversion against hand-worked bytes first and against itself afterwards. The
 * fixed examples pin the byte layout and the limits of the range, while the round trip covers the
 * exponents that can be stored. Floats are built from and compared as bit patterns where it
 * matters, because == takes -0.0 and 0.0 as equal.
 */
#include "assess/mbf.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>

namespace assess {
namespace {

std::array<std::uint8_t, 4> Encode(float v) {
  // The 0xEE filler shows up in a comparison if EncodeMbf leaves a byte unwritten.
  std::array<std::uint8_t, 4> b{0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_TRUE(EncodeMbf(v, b.data())) << v;
  return b;
}

float FromBits(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::uint32_t Bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

using Bytes = std::array<std::uint8_t, 4>;

TEST(MbfTest, EncodingExamples) {
  EXPECT_EQ((Bytes{0x00, 0x00, 0x00, 0x81}), Encode(1.0f));
  EXPECT_EQ((Bytes{0x00, 0x00, 0x80, 0x81}), Encode(-1.0f));
  EXPECT_EQ((Bytes{0x00, 0x00, 0x00, 0x80}), Encode(0.5f));
  // 10 = 1.25 * 2^3: the IEEE exponent 130 + 2 is 0x84, and the fraction 0.25 is bit 21, which is
  // 0x20 in byte 2.
  EXPECT_EQ((Bytes{0x00, 0x00, 0x20, 0x84}), Encode(10.0f));
  EXPECT_EQ((Bytes{0x00, 0x00, 0x48, 0x87}), Encode(100.0f));
  // 1.5 = 1 + 2^22 / 2^23: the top mantissa bit
  EXPECT_EQ((Bytes{0x00, 0x00, 0x40, 0x81}), Encode(1.5f));
  // 1 + 2^-23: the lowest mantissa bit
  EXPECT_EQ((Bytes{0x01, 0x00, 0x00, 0x81}), Encode(FromBits(0x3F800001)));
  // the largest storable value, just below 2^127
  EXPECT_EQ((Bytes{0xFF, 0xFF, 0x7F, 0xFF}), Encode(FromBits(0x7EFFFFFF)));
  // the smallest normal value 2^-126
  EXPECT_EQ((Bytes{0x00, 0x00, 0x00, 0x03}), Encode(FromBits(0x00800000)));
}

TEST(MbfTest, ZeroNegativeZeroAndDenormalsAreFourZeroBytes) {
  EXPECT_EQ((Bytes{0, 0, 0, 0}), Encode(0.0f));
  EXPECT_EQ((Bytes{0, 0, 0, 0}), Encode(-0.0f));
  EXPECT_EQ((Bytes{0, 0, 0, 0}), Encode(std::numeric_limits<float>::denorm_min()));
  // The largest denormal, negated: both its sign and its fraction are dropped.
  EXPECT_EQ((Bytes{0, 0, 0, 0}), Encode(-FromBits(0x007FFFFF)));
}

TEST(MbfTest, OverflowAtTwoToThe127) {
  std::uint8_t b[4];
  EXPECT_FALSE(EncodeMbf(FromBits(0x7F000000), b));  // 2^127
  EXPECT_FALSE(EncodeMbf(-FromBits(0x7F000000), b));
  EXPECT_FALSE(EncodeMbf(std::numeric_limits<float>::max(), b));
  EXPECT_FALSE(EncodeMbf(std::numeric_limits<float>::infinity(), b));
  EXPECT_FALSE(EncodeMbf(-std::numeric_limits<float>::infinity(), b));
  EXPECT_FALSE(EncodeMbf(std::numeric_limits<float>::quiet_NaN(), b));
}

TEST(MbfTest, ExponentBytesZeroToTwoReadAsZero) {
  for (std::uint8_t e : {0, 1, 2}) {
    for (std::uint8_t m : {0x00, 0x55, 0xFF}) {
      // With m = 0xFF the sign bit is set too, so a decoder that kept the sign would give -0.0.
      const std::uint8_t b[4] = {m, m, m, e};
      const float v = DecodeMbf(b);
      EXPECT_EQ(0u, Bits(v)) << int(e) << " " << int(m);  // +0.0, not -0.0
    }
  }
  const std::uint8_t one[4] = {0x00, 0x00, 0x00, 0x81};
  EXPECT_EQ(1.0f, DecodeMbf(one));
  // 100 = 1.5625 * 2^6: the fraction gives 0x48, the sign bit makes it 0xC8, and 133 + 2 is 0x87.
  const std::uint8_t minus_hundred[4] = {0x00, 0x00, 0xC8, 0x87};
  EXPECT_EQ(-100.0f, DecodeMbf(minus_hundred));
}

TEST(MbfTest, RoundTripOverEveryExponentAndBothSigns) {
  const std::uint32_t fractions[] = {0, 1, 0x400000, 0x7FFFFF, 0x2AAAAA, 0x123457, 0x6DB6DB};
  int checked = 0;
  for (std::uint32_t sign = 0; sign <= 1; ++sign) {
    // 1 to 253 are the exponents that EncodeMbf stores; 0 encodes as four zero bytes and 254
    // overflows.
    for (std::uint32_t e = 1; e <= 253; ++e) {
      for (std::uint32_t f : fractions) {
        const std::uint32_t bits = (sign << 31) | (e << 23) | f;
        const float v = FromBits(bits);
        std::uint8_t b[4];
        ASSERT_TRUE(EncodeMbf(v, b)) << std::hex << bits;
        EXPECT_EQ(e + 2, b[3]);
        EXPECT_EQ(sign, b[2] >> 7u);
        EXPECT_EQ(bits, Bits(DecodeMbf(b))) << std::hex << bits;
        ++checked;
      }
    }
  }
  EXPECT_EQ(2 * 253 * 7, checked);
}

}  // namespace
}  // namespace assess
