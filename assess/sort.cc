/*
 * Sorts floats in place by quicksort, keeping pending segments on a small stack instead of
 * recursing. Segments of twelve or more elements are split around a median of three, and shorter
 * ones are finished by insertion. A segment starting at position 1 is split down to single
 * elements instead, since nothing before it could stop an insertion.
 */
#include "assess/sort.h"

#include <array>
#include <utility>

namespace assess {
namespace {

// The part kept is at most half of its segment and the other is stacked, so 15 entries cover up to
// 65535 values.
constexpr int kStackDepth = 15;

// Position of the pivot: (i + j) / 2 rounded to the nearest, a tie to even.
int Middle(int i, int j) {
  // Positions 1 and 2 give sum 3 and low 1, hence 2; positions 2 and 3 also give 2.
  const int sum = i + j;
  if (sum % 2 == 0) return sum / 2;
  const int low = (sum - 1) / 2;
  return low % 2 == 0 ? low : low + 1;
}

}  // namespace

void SortAscending(std::span<float> values) {
  const int n = static_cast<int>(values.size());
  // a(k) is position k, from 1.
  auto a = [&](int k) -> float& { return values[static_cast<std::size_t>(k - 1)]; };
  std::array<int, kStackDepth> low_stack{};
  std::array<int, kStackDepth> high_stack{};
  int depth = 0;
  int i = 1;
  int j = n;

  enum class Step { kCheck, kPartition, kShort, kPop };
  Step step = Step::kCheck;
  for (;;) {
    switch (step) {
      case Step::kCheck:
        step = j > i ? Step::kPartition : Step::kPop;
        break;

      case Step::kPartition: {
        int k = i;
        int l = j;
        int ij = Middle(i, j);
        // Orders the three samples so that a(i) <= a(ij) <= a(j); the two ends then stop the scans
        // below without bounds checks.
        if (a(i) > a(ij)) std::swap(a(i), a(ij));
        if (a(j) < a(ij)) {
          std::swap(a(j), a(ij));
          if (a(ij) < a(i)) std::swap(a(ij), a(i));
        }
        const float pivot = a(ij);
        for (;;) {
          do --l;
          while (a(l) > pivot);
          do ++k;
          while (a(k) < pivot);
          if (k >= l) break;
          std::swap(a(l), a(k));
          if (l == ij) {
            ij = k;
          } else if (k == ij) {
            ij = l;
          }
        }
        // Both scans stopped on one element, which equals the pivot: it is in its final place and
        // joins neither part.
        if (k == l) {
          ++k;
          --l;
        }
        // Stack the larger part (the right one on a tie), go on with the smaller.
        if (l - i <= j - k) {
          low_stack[static_cast<std::size_t>(depth)] = k;
          high_stack[static_cast<std::size_t>(depth)] = j;
          j = l;
        } else {
          low_stack[static_cast<std::size_t>(depth)] = i;
          high_stack[static_cast<std::size_t>(depth)] = l;
          i = k;
        }
        ++depth;
        step = Step::kShort;
        break;
      }

      case Step::kShort:
        if (j - i >= 11) {
          step = Step::kPartition;
        } else if (i == 1) {
          step = Step::kCheck;
        } else {
          // Insertion; a(i - 1) is not above any element of the segment.
          for (int p = i; p < j; ++p) {
            if (a(p) > a(p + 1)) {
              std::swap(a(p), a(p + 1));
              for (int q = p - 1; a(q + 1) < a(q); --q) std::swap(a(q), a(q + 1));
            }
          }
          step = Step::kPop;
        }
        break;

      case Step::kPop:
        if (depth == 0) return;
        --depth;
        i = low_stack[static_cast<std::size_t>(depth)];
        j = high_stack[static_cast<std::size_t>(depth)];
        step = Step::kShort;
        break;
    }
  }
}

}  // namespace assess
