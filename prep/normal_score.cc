#include "prep/normal_score.h"

#include <cmath>
#include <vector>

#include "common/tables.h"

namespace prep {
namespace {

constexpr int kRows = 100;  // rows searched; row 101 is never used
constexpr float kQuarterPi = 0.7853975f;
constexpr float kNoFitError = 9999.9f;

float Interpolate(float lo_value, float hi_value, double w) {
  return static_cast<float>(static_cast<double>(lo_value) * w + (1.0 - w) * hi_value);
}

float Weight(float hi, float x, float lo) {
  return static_cast<float>((static_cast<double>(hi) - x) / (static_cast<double>(hi) - lo));
}

// The forward lookup's interpolation at row k (0-based, 1..99), the first row
// whose normal value exceeds z.
float ForwardAt(const common::NormalTable& t, int k, float z) {
  const float w = Weight(t.z[k], z, t.z[k - 1]);
  return Interpolate(t.p[k - 1], t.p[k], w);
}

float QuantileAt(const QuantileTable& t, int i, float p) {
  const auto& grid = common::ProbabilityGrid();
  const float w = Weight(grid[i], p, grid[i - 1]);
  return Interpolate(t[i - 1], t[i], w);
}

// The first grid point (0-based, 1..25) whose value is at least p, for p in
// (0, 1), found from an estimate and corrected both ways.
int QuantileRow(float p) {
  const auto& grid = common::ProbabilityGrid();
  int i = static_cast<int>(p * 25.0f) + 1;
  if (i < 1) i = 1;
  if (i > 25) i = 25;
  while (i > 1 && grid[i - 1] >= p) --i;
  while (grid[i] < p) ++i;
  return i;
}

}  // namespace

float ForwardLookup(const common::NormalTable& table, float z) {
  if (z <= table.z[0]) return 0.001f;
  if (z >= table.z[kRows - 1]) return 0.999f;
  int k = 1;
  while (!(table.z[k] > z)) ++k;
  return ForwardAt(table, k, z);
}

float InverseLookup(const common::NormalTable& table, float p) {
  if (p < table.p[0]) {
    return static_cast<float>(2.0 * table.z[0] - static_cast<double>(table.z[1]));
  }
  for (int k = 1; k < kRows; ++k) {
    if (table.p[k] > p) {
      const float w = Weight(table.p[k], p, table.p[k - 1]);
      return Interpolate(table.z[k - 1], table.z[k], w);
    }
  }
  return static_cast<float>(2.0 * table.z[kRows - 1] - static_cast<double>(table.z[kRows - 2]));
}

float QuantileLookup(const QuantileTable& t, float p) {
  if (p <= 0.0f) return t[0];
  if (p >= 1.0f) return t[kGrid - 1];
  const auto& grid = common::ProbabilityGrid();
  int i = 1;
  while (!(grid[i] >= p)) ++i;
  return QuantileAt(t, i, p);
}

NormalScores ComputeNormalScores(const common::NormalTable& table) {
  NormalScores u{};
  float p = 0.005f;
  for (int i = 0; i < kScores; ++i) {
    u[i] = InverseLookup(table, p);
    p = static_cast<float>(static_cast<double>(p) + 0.01);
  }
  return u;
}

namespace {

// One bisection step's bookkeeping, shared by both versions. Returns true
// when the conversion ends at once (E equals t).
struct Search {
  float h = kQuarterPi;
  float g = -kQuarterPi;
  float best_error = kNoFitError;
  std::optional<float> kept;

  bool Step(float theta, float rho, float e_sum, float t) {
    const float e = static_cast<float>(static_cast<double>(e_sum) * 0.0001);
    if (e > t) {
      h = theta;
    } else if (e < t) {
      g = theta;
    } else {
      kept = rho;
      return true;
    }
    const float rel = static_cast<float>(100.0 / t * std::fabs(static_cast<double>(e) - t));
    if (rel < best_error) {
      best_error = rel;
      kept = rho;
    }
    return false;
  }
};

struct Angle {
  float theta, c, s, rho;
};

Angle MakeAngle(const Search& search) {
  Angle a;
  a.theta = static_cast<float>((static_cast<double>(search.h) + search.g) / 2.0);
  a.c = static_cast<float>(std::cos(static_cast<double>(a.theta)));
  a.s = static_cast<float>(std::sin(static_cast<double>(a.theta)));
  a.rho = static_cast<float>(std::sin(2.0 * static_cast<double>(a.theta)));
  return a;
}

}  // namespace

std::optional<float> ConvertReference(const common::NormalTable& table, float t,
                                      const QuantileTable& a, const QuantileTable& b) {
  const NormalScores u = ComputeNormalScores(table);
  Search search;
  for (int iteration = 0; iteration < 16; ++iteration) {
    const Angle angle = MakeAngle(search);
    float e = 0.0f;
    for (int i = 0; i < kScores; ++i) {
      for (int k = 0; k < kScores; ++k) {
        const float x = static_cast<float>(static_cast<double>(u[i]) * angle.c +
                                           static_cast<double>(u[k]) * angle.s);
        const float y = static_cast<float>(static_cast<double>(u[i]) * angle.s +
                                           static_cast<double>(u[k]) * angle.c);
        const float p = ForwardLookup(table, x);
        const float q = ForwardLookup(table, y);
        e = static_cast<float>(e + static_cast<double>(QuantileLookup(a, p)) *
                                       static_cast<double>(QuantileLookup(b, q)));
      }
    }
    if (search.Step(angle.theta, angle.rho, e, t)) break;
  }
  return search.kept;
}

Converter::Converter(const common::NormalTable& table)
    : table_(table), u_(ComputeNormalScores(table)) {
  z_origin_ = table.z[0];
  const double span = static_cast<double>(table.z[kRows - 1]) - table.z[0];
  z_scale_ = span > 0.0 ? (kRows - 1) / span : 0.0;
}

std::optional<float> Converter::Convert(float t, const QuantileTable& a,
                                        const QuantileTable& b) const {
  const common::NormalTable& table = table_;
  const float z_lo = table.z[0];
  const float z_hi = table.z[kRows - 1];
  // qa[i][k] and qb[i][k]: the quantile lookups of forward(X(i, k)) in A and
  // in B; Y(i, k) = X(k, i), so the term (i, k) is qa[i][k] * qb[k][i].
  std::vector<float> qa(kScores * kScores);
  std::vector<float> qb(kScores * kScores);
  std::array<double, kScores> uc{};
  std::array<double, kScores> us{};
  Search search;
  for (int iteration = 0; iteration < 16; ++iteration) {
    const Angle angle = MakeAngle(search);
    for (int i = 0; i < kScores; ++i) {
      uc[i] = static_cast<double>(u_[i]) * angle.c;
      us[i] = static_cast<double>(u_[i]) * angle.s;
    }
    for (int i = 0; i < kScores; ++i) {
      for (int k = 0; k < kScores; ++k) {
        const float x = static_cast<float>(uc[i] + us[k]);
        float p;
        if (x <= z_lo) {
          p = 0.001f;
        } else if (x >= z_hi) {
          p = 0.999f;
        } else {
          int row = static_cast<int>((x - z_origin_) * z_scale_ + 0.5);
          if (row < 1) row = 1;
          if (row > kRows - 1) row = kRows - 1;
          while (row > 1 && table.z[row - 1] > x) --row;
          while (!(table.z[row] > x)) ++row;
          p = ForwardAt(table, row, x);
        }
        const int cell = i * kScores + k;
        // p lies in [0.001, 0.999]: the end cases of the quantile lookup
        // cannot arise.
        const int g = QuantileRow(p);
        qa[cell] = QuantileAt(a, g, p);
        qb[cell] = QuantileAt(b, g, p);
      }
    }
    float e = 0.0f;
    for (int i = 0; i < kScores; ++i) {
      for (int k = 0; k < kScores; ++k) {
        e = static_cast<float>(e + static_cast<double>(qa[i * kScores + k]) *
                                       static_cast<double>(qb[k * kScores + i]));
      }
    }
    if (search.Step(angle.theta, angle.rho, e, t)) break;
  }
  return search.kept;
}

}  // namespace prep
