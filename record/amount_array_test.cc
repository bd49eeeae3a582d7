/*
 * Holds the byte layout to literal bytes in both directions, so that encoder and decoder cannot
 * change together unnoticed, and the figures and refusal texts to exact values.
 */
#include "record/amount_array.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace record {
namespace {

using namespace std::string_literals;

// Bytes by Python's struct.pack('<f', x).
TEST(AmountArray, AmountsAreLittleEndianFourByteRealsInIterationOrder) {
  struct Case {
    std::vector<float> amounts;
    std::string bytes;
  };
  // The s suffix keeps embedded zero bytes, where a plain literal would end at the first one. The
  // largest finite and the smallest subnormal float stand for the ends of the positive range.
  const Case cases[] = {
      {{}, ""},
      {{1.0f}, "\x00\x00\x80\x3f"s},
      {{0.0f, 2.5f}, "\x00\x00\x00\x00\x00\x00\x20\x40"s},
      {{std::numeric_limits<float>::max()}, "\xff\xff\x7f\x7f"s},
      {{std::numeric_limits<float>::denorm_min()}, "\x01\x00\x00\x00"s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.bytes, EncodeAmounts(c.amounts));
    std::vector<float> back;
    std::string why;
    ASSERT_TRUE(DecodeAmounts(c.bytes, static_cast<std::int64_t>(c.amounts.size()), &back, &why))
        << why;
    EXPECT_EQ(c.amounts, back);
  }
}

// The sum in double in order: 0.1f + 0.2f + 0.3f is 0.60000001639127731
// (Python, from the 4-byte values), not the float sum.
TEST(AmountArray, FiguresAreTheSumZerosLeastAndGreatest) {
  EXPECT_EQ((ArrayFigures{0.0, 0, 0.0f, 0.0f}), FiguresOf({}));
  // Neither extreme comes first here, so both comparisons must look past the first amount.
  EXPECT_EQ((ArrayFigures{0.60000001639127731, 0, 0.1f, 0.3f}), FiguresOf({0.2f, 0.1f, 0.3f}));
  EXPECT_EQ((ArrayFigures{7.75, 2, 0.0f, 7.75f}), FiguresOf({0.0f, 7.75f, 0.0f}));
}

TEST(AmountArray, ArraysOutsideTheFormatAreRefusedWithTheirCause) {
  struct Case {
    std::string bytes;
    std::int64_t n;
    const char* why;
  };
  // The last three cases have the right length, so their values cause the refusal. -infinity is
  // also below 0: its text shows that the finite test runs first.
  const Case cases[] = {
      {"\x00\x00\x80\x3f\x00"s, 1, "holds 5 bytes for 1 amounts"},
      {"\x00\x00\x80\x3f"s, 2, "holds 4 bytes for 2 amounts"},
      {""s, -1, "holds 0 bytes for -1 amounts"},
      {"\x00\x00\x80\x3f\x00\x00\x80\xbf"s, 2, "amount 2 is negative"},    // -1
      {"\x00\x00\xc0\x7f"s, 1, "amount 1 is not finite"},                  // NaN
      {"\x00\x00\x00\x00\x00\x00\x80\xff"s, 2, "amount 2 is not finite"},  // -infinity
  };
  for (const Case& c : cases) {
    // Starts nonempty to show that a refusal leaves it alone, even when amount 1 was decoded
    // before amount 2 failed.
    std::vector<float> amounts = {9.0f};
    std::string why;
    EXPECT_FALSE(DecodeAmounts(c.bytes, c.n, &amounts, &why)) << c.why;
    EXPECT_EQ(c.why, why);
    EXPECT_EQ(std::vector<float>{9.0f}, amounts) << "unchanged";
  }
}

}  // namespace
}  // namespace record
