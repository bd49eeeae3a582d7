#include "prep/cholesky.h"

#include <cmath>

namespace prep {

Presence PresentSlots(const std::array<QuantileTable, kMaxVariables>& tables) {
  Presence present{};
  for (int v = 0; v < kMaxVariables; ++v) {
    present[v] = static_cast<double>(tables[v][kGrid - 1]) * 1000000.0 > 0.5;
  }
  return present;
}

int FactorWithRepair(const Matrix& r, const Presence& present, Matrix& l) {
  l = Matrix{};
  int inconsistent = 0;
  for (int k = 0; k < kMaxVariables; ++k) {
    if (!present[k]) {
      l[k][k] = 1.0f;
      continue;
    }
    l[k][0] = r[k][0];
    if (k == 0) continue;
    float s = 0.0f;
    for (int j = 1; j <= k; ++j) {
      const double prev = l[k][j - 1];
      s = static_cast<float>(s + prev * prev);
      if (s > 1.0f) {
        // The square is taken back in floats: after a large entry what is
        // left is that square's rounding, which may pass 1 (the root is then
        // 0) or fall below 0 (the root passes 1).
        s = static_cast<float>(s - prev * prev);
        const double rest = 1.0 - static_cast<double>(s);
        const float root = static_cast<float>(std::sqrt(rest > 0.0 ? rest : 0.0));
        l[k][j - 1] = l[k][j - 1] < 0.0f ? -root : root;
        l[k][k] = 0.0f;
        ++inconsistent;
        break;
      }
      if (j == k) {
        l[k][k] = static_cast<float>(std::sqrt(1.0 - static_cast<double>(s)));  // S <= 1 here
        break;
      }
      if (present[j]) {
        // The sum of products is a float running sum, like every sum kept
        // over a loop.
        float sum = 0.0f;
        for (int i = 0; i < j; ++i)
          sum = static_cast<float>(sum + static_cast<double>(l[k][i]) * l[j][i]);
        const float t = static_cast<float>(static_cast<double>(r[k][j]) - sum);
        l[k][j] = l[j][j] > 0.0f ? static_cast<float>(static_cast<double>(t) / l[j][j]) : 0.0f;
      }
    }
  }
  return inconsistent;
}

}  // namespace prep
