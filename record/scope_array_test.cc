/*
 * Holds the array encoding to fixed bytes in both directions, so that a mistake shared by encoder
 * and decoder still shows, then feeds the decoders arrays of wrong length or value and checks each
 * reason given.
 */
#include "record/scope_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace record {
namespace {

using namespace std::string_literals;

// Bytes by Python's struct.pack('<2i', 5, 258) and struct.pack('<2d', 1.5, -2.0).
TEST(ScopeArray, CountsAndSumsAreLittleEndianInIterationOrder) {
  // The s suffix keeps the zero bytes; as a plain C string the text would end at the first one.
  const std::string counts = "\x05\x00\x00\x00\x02\x01\x00\x00"s;
  const std::string sums = "\x00\x00\x00\x00\x00\x00\xf8\x3f\x00\x00\x00\x00\x00\x00\x00\xc0"s;
  EXPECT_EQ(counts, EncodeCounts({5, 258}));
  EXPECT_EQ(sums, EncodeNpvSums({1.5, -2.0}));
  std::vector<std::int32_t> c;
  std::vector<double> s;
  std::string why;
  ASSERT_TRUE(DecodeCounts(counts, 2, &c, &why)) << why;
  ASSERT_TRUE(DecodeNpvSums(sums, 2, &s, &why)) << why;
  EXPECT_EQ((std::vector<std::int32_t>{5, 258}), c);
  EXPECT_EQ((std::vector<double>{1.5, -2.0}), s);
}

TEST(ScopeArray, ArraysOutsideTheFormatAreRefused) {
  std::vector<std::int32_t> c{7};
  std::vector<double> s{7.0};
  std::string why;
  EXPECT_FALSE(DecodeCounts("\x05\x00\x00"s, 1, &c, &why));
  EXPECT_EQ("holds 3 bytes for 1 counts", why);
  // The length fits, so the value decides: the second element is -1. The valid 5 before it must
  // not reach c either.
  EXPECT_FALSE(DecodeCounts("\x05\x00\x00\x00\xff\xff\xff\xff"s, 2, &c, &why));
  EXPECT_EQ("count 2 is negative", why);
  EXPECT_FALSE(DecodeNpvSums("\x00\x00\x00\x00\x00\x00\xf0\x7f"s, 1, &s, &why));  // +inf
  EXPECT_EQ("sum 1 is not finite", why);
  EXPECT_FALSE(DecodeNpvSums(""s, 1, &s, &why));
  EXPECT_EQ("holds 0 bytes for 1 sums", why);
  EXPECT_EQ(std::vector<std::int32_t>{7}, c);  // untouched on refusal
  EXPECT_EQ(std::vector<double>{7.0}, s);
}

}  // namespace
}  // namespace record
