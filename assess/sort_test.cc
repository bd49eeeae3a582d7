/*
 * Checks SortAscending against std::sort, or against literal results for the tiny arrays.
 * ExpectSorts takes each generated pattern, sorts one copy each way and compares them exactly. The
 * sizes run from 0 to 50, then up to the 4999 that callers need.
 */
#include "assess/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace assess {
namespace {

// ASSERT_EQ returns from this helper alone, so a caller's loop goes on to its next case after a
// failure.
void ExpectSorts(std::vector<float> values) {
  std::vector<float> want = values;
  std::sort(want.begin(), want.end());
  SortAscending(values);
  ASSERT_EQ(want, values);
}

TEST(SortTest, TinyArrays) {
  std::vector<float> empty;
  SortAscending(empty);
  std::vector<float> one = {3.0f};
  SortAscending(one);
  EXPECT_EQ(std::vector<float>{3.0f}, one);
  std::vector<float> two = {2.0f, 1.0f};
  SortAscending(two);
  EXPECT_EQ((std::vector<float>{1.0f, 2.0f}), two);
}

TEST(SortTest, FullSizeOrderedPatterns) {
  // 4999 values ascending, descending, all equal, mostly zeros, organ pipe.
  const int n = 4999;
  std::vector<float> up(n), down(n), equal(n, 5.0f), zeros(n, 0.0f), pipe(n);
  for (int i = 0; i < n; ++i) {
    up[i] = static_cast<float>(i);
    down[i] = static_cast<float>(n - i);
    // Rises to 2499 in the middle and falls back to 1 at the last element.
    pipe[i] = static_cast<float>(std::min(i, n - i));
  }
  // 136 of the 4999 zeros become 1 to 11; i = 37 gives 5.
  for (int i = 0; i < n; i += 37) zeros[i] = static_cast<float>(i % 11 + 1);
  for (const auto& v : {up, down, equal, zeros, pipe}) ExpectSorts(v);
}

TEST(SortTest, EverySizeUpToFiftyAndRandomLarge) {
  // Sizes around the insertion limit exercise both short-segment paths: at
  // position 1 (partitioned further) and elsewhere (insertion).
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> few(0, 4);
  std::uniform_real_distribution<float> any(0.0f, 1e6f);
  for (int n = 0; n <= 50; ++n) {
    for (int trial = 0; trial < 200; ++trial) {
      std::vector<float> v(static_cast<std::size_t>(n));
      // Odd trials draw from five values, which forces many duplicates.
      for (float& x : v) x = trial % 2 ? static_cast<float>(few(rng)) : any(rng);
      ExpectSorts(v);
    }
  }
  for (int n : {100, 1000, 4998, 4999}) {
    std::vector<float> v(static_cast<std::size_t>(n));
    for (float& x : v) x = any(rng);
    ExpectSorts(v);
  }
}

}  // namespace
}  // namespace assess
