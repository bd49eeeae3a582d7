#include "assess/results_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/support/temp_dir.h"

namespace assess {
namespace {

std::array<std::uint8_t, 4> Encode(float v) {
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
      const std::uint8_t b[4] = {m, m, m, e};
      const float v = DecodeMbf(b);
      EXPECT_EQ(0u, Bits(v)) << int(e) << " " << int(m);  // +0.0, not -0.0
    }
  }
  const std::uint8_t one[4] = {0x00, 0x00, 0x00, 0x81};
  EXPECT_EQ(1.0f, DecodeMbf(one));
  const std::uint8_t minus_hundred[4] = {0x00, 0x00, 0xC8, 0x87};
  EXPECT_EQ(-100.0f, DecodeMbf(minus_hundred));
}

TEST(MbfTest, RoundTripOverEveryExponentAndBothSigns) {
  const std::uint32_t fractions[] = {0, 1, 0x400000, 0x7FFFFF, 0x2AAAAA, 0x123457, 0x6DB6DB};
  int checked = 0;
  for (std::uint32_t sign = 0; sign <= 1; ++sign) {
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

TEST(RecordTest, PackAndUnpackFieldsByCommodity) {
  Amounts a{};
  a[0] = 1.0f;     // commodity 1
  a[18] = 0.5f;    // commodity 19, TONNES
  a[45] = -10.0f;  // commodity 46
  RecordBytes r{};
  ASSERT_TRUE(PackRecord(a, r));
  EXPECT_EQ(0x81, r[3]);
  EXPECT_EQ(0x80, r[4 * 18 + 3]);
  EXPECT_EQ(0xA0, r[4 * 45 + 2]);
  EXPECT_EQ(0x84, r[4 * 45 + 3]);
  EXPECT_EQ(a, UnpackRecord(r));
  a[7] = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(PackRecord(a, r));
}

TEST(RecordTest, TallyIsSixteenBitLittleEndian) {
  RecordBytes h{};
  h[2] = 0x77;  // bytes 2 to 183 are not the tally's
  PutTally(h, 0x1234);
  EXPECT_EQ(0x34, h[0]);
  EXPECT_EQ(0x12, h[1]);
  EXPECT_EQ(0x77, h[2]);
  EXPECT_EQ(0x1234, GetTally(h));
  // 32767 plus 1 wraps to -32768, stored as 00 80.
  PutTally(h, static_cast<std::int16_t>(static_cast<std::uint16_t>(32767 + 1)));
  EXPECT_EQ(0x00, h[0]);
  EXPECT_EQ(0x80, h[1]);
  EXPECT_EQ(-32768, GetTally(h));
  PutTally(h, -1);
  EXPECT_EQ(0xFF, h[0]);
  EXPECT_EQ(0xFF, h[1]);
}

TEST(ResultsFileTest, RecordsByNumber) {
  support::TempDir dir;
  const std::string path = dir.File("AREA.SCR");
  ResultsFile f;
  ASSERT_TRUE(f.Open(path));
  EXPECT_EQ(0, f.Length());
  RecordBytes r{};
  r.fill(0x11);
  ASSERT_TRUE(f.Write(3, r));
  EXPECT_EQ(3 * 184, f.Length());
  RecordBytes got{};
  got.fill(0xEE);
  ASSERT_TRUE(f.Read(2, got));  // the hole before record 3 reads as zeros
  EXPECT_EQ(RecordBytes{}, got);
  ASSERT_TRUE(f.Read(3, got));
  EXPECT_EQ(r, got);
  EXPECT_FALSE(f.Read(4, got));
  ASSERT_TRUE(f.Close());
  EXPECT_EQ(std::string(2 * 184, '\0') + std::string(184, '\x11'), dir.Read("AREA.SCR"));

  // Reopening keeps what the file holds.
  ASSERT_TRUE(f.Open(path));
  EXPECT_EQ(3 * 184, f.Length());
  r.fill(0x22);
  ASSERT_TRUE(f.Write(1, r));
  ASSERT_TRUE(f.Close());
  EXPECT_EQ(3 * 184u, dir.Read("AREA.SCR").size());

  EXPECT_FALSE(f.OpenExisting(dir.File("NONE.SCR")));
  EXPECT_FALSE(dir.Exists("NONE.SCR"));
}

TEST(ResultsFileTest, ShortLastRecordIsNotRead) {
  support::TempDir dir;
  dir.Write("T.TOT", std::string(184 + 100, '\0'));
  ResultsFile f;
  ASSERT_TRUE(f.OpenExisting(dir.File("T.TOT")));
  RecordBytes got{};
  EXPECT_TRUE(f.Read(1, got));
  EXPECT_FALSE(f.Read(2, got));
}

TEST(ResultsFileTest, NewTotalsFileOfTenIterations) {
  EXPECT_EQ(std::string(2024, '\0'), NewTotalsBytes("", 10));
}

// The new file holds what writing it in place would leave: an old file's
// records beyond the new ones stay, a shorter old file leaves nothing.
TEST(ResultsFileTest, NewTotalsFileKeepsTheOldFilesSurplus) {
  EXPECT_EQ(std::string(2024, '\0') + std::string(9 * 184 + 7, '\x5A'),
            NewTotalsBytes(std::string(20 * 184 + 7, '\x5A'), 10));
  EXPECT_EQ(std::string(2024, '\0'), NewTotalsBytes(std::string(5 * 184, '\x5A'), 10));
  EXPECT_EQ(std::string(2024, '\0'), NewTotalsBytes(std::string(2024, '\x5A'), 10));
}

}  // namespace
}  // namespace assess
