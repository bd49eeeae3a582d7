#include "assess/stream_seed.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/generator.h"

namespace assess {
namespace {

constexpr std::int64_t kM = 2147483647;

// 16807^e * base mod M by plain repeated squaring, independent of the
// generator's own jump code.
std::int64_t AdvancedByHand(std::int64_t base, std::int64_t e) {
  std::int64_t result = 1, square = 16807;
  for (; e > 0; e /= 2) {
    if (e % 2 == 1) result = result * square % kM;
    square = square * square % kM;
  }
  return result * base % kM;
}

struct StartCase {
  std::int64_t base, stream, streams;
  std::int64_t length;  // floor((2^31 - 2) / streams)
  std::int32_t start;   // base * 16807^(stream * length) mod M
};

TEST(StreamSeedTest, StartStates) {
  // length and start computed once with Python:
  //   L = (2**31 - 2) // T; pow(16807, k * L, 2**31 - 1) * B % (2**31 - 1)
  const StartCase cases[] = {
      {12345, 0, 500, 4294967, 12345},          {12345, 1, 500, 4294967, 1283302831},
      {12345, 7, 500, 4294967, 52978470},       {12345, 499, 500, 4294967, 782904739},
      {1, 1, 2, 1073741823, 2147483646},  // half the period: -1 mod M
      {2147483646, 2, 3, 715827882, 634005912}, {987, 5, 2147483646, 1, 1806599235},
      {12345, 0, 1, 2147483646, 12345},
  };
  for (const StartCase& c : cases) {
    const record::StreamSeed seed{c.base, c.stream, c.streams};
    ASSERT_TRUE(IsValidStreamSeed(seed)) << c.base << " " << c.stream << " " << c.streams;
    EXPECT_EQ(c.length, StreamLength(c.streams)) << c.streams;
    EXPECT_EQ(c.start, StreamStart(seed)) << c.base << " " << c.stream << " " << c.streams;
    EXPECT_EQ(AdvancedByHand(c.base, c.stream * c.length), StreamStart(seed));
  }
}

TEST(StreamSeedTest, EachStretchEndsWhereTheNextBegins) {
  // With 715827882 streams a stretch is 3 steps: step through the first
  // streams one draw at a time.
  constexpr std::int64_t kStreams = 715827882;
  ASSERT_EQ(3, StreamLength(kStreams));
  std::int32_t state = 4242;
  for (std::int64_t k = 0; k < 20; ++k) {
    EXPECT_EQ(state, StreamStart({4242, k, kStreams})) << k;
    for (int i = 0; i < 3; ++i) engine::NextUniform(state);
  }
  // Many streams of a base: the start of k + 1 is the start of k advanced by a
  // stretch.
  constexpr std::int64_t kFew = 7;
  for (std::int64_t k = 0; k + 1 < kFew; ++k) {
    const std::int32_t here = StreamStart({99, k, kFew});
    EXPECT_EQ(StreamStart({99, k + 1, kFew}), AdvancedByHand(here, StreamLength(kFew))) << k;
  }
}

TEST(StreamSeedTest, Validity) {
  EXPECT_TRUE(IsValidStreamSeed({1, 0, 1}));
  EXPECT_TRUE(IsValidStreamSeed({2147483646, 2147483645, 2147483646}));
  EXPECT_FALSE(IsValidStreamSeed({0, 0, 1}));
  EXPECT_FALSE(IsValidStreamSeed({2147483647, 0, 1}));
  EXPECT_FALSE(IsValidStreamSeed({5, 0, 0}));
  EXPECT_FALSE(IsValidStreamSeed({5, 0, 2147483647}));
  EXPECT_FALSE(IsValidStreamSeed({5, 3, 3}));
  EXPECT_FALSE(IsValidStreamSeed({5, -1, 3}));
}

TEST(StreamSeedTest, OverrunOnlyPastTheStretch) {
  const record::StreamSeed seed{12345, 2, 500};  // stretches of 4294967 steps
  EXPECT_FALSE(StreamOverrun(seed, 0));
  EXPECT_FALSE(StreamOverrun(seed, 4294967));
  EXPECT_TRUE(StreamOverrun(seed, 4294968));
  EXPECT_EQ("AREA TRACT1 USED MORE THAN ITS STREAM: ITS NUMBERS MAY OVERLAP THE NEXT STREAM'S",
            StreamOverrunWarning("TRACT1"));
}

TEST(StreamSeedTest, AnAreaDrawsEveryRunsDrawsAndTwoPerIterationForEachAddition) {
  record::AreaRecord area;
  area.area.iterations = 10;
  EXPECT_EQ(0, AreaDraws(area));
  area.runs.resize(3);
  area.runs[0].draws = 100;
  area.runs[0].added_at = "2026-12-24T09:15:02+01:00";
  area.runs[1].draws = 50;  // not added: replaced by the next run
  area.runs[2].draws = 7;
  area.runs[2].added_at = "2026-12-24T09:16:02+01:00";
  EXPECT_EQ(100 + 20 + 50 + 7 + 20, AreaDraws(area));
}

}  // namespace
}  // namespace assess
