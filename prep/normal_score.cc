#include "prep/normal_score.h"

#include <cmath>
#include <vector>

#include "common/normal_lookup.h"
#include "common/tables.h"

namespace prep {
namespace {

constexpr int kRows = common::kSearchedRows;  // row 101 is never used
constexpr float kQuarterPi = 0.7853975f;
constexpr float kNoFitError = 9999.9f;
// The probability step of the normal scores and the scale of E (one over
// 100 times 100): 4-byte constants like the start 0.005 and the angle bound.
// Held as 8-byte constants they can change how a score or E rounds, and so
// flip a bisection step.
constexpr float kScoreStep = 0.01f;
constexpr float kGridScale = 0.0001f;

}  // namespace

NormalScores ComputeNormalScores(const common::NormalTable& table) {
  const common::NormalLookups lookups(table);
  NormalScores u{};
  float p = 0.005f;
  for (int i = 0; i < kScores; ++i) {
    u[i] = lookups.InverseNormal(p);
    p = static_cast<float>(static_cast<double>(p) + static_cast<double>(kScoreStep));
  }
  return u;
}

namespace {

// One bisection step's bookkeeping. Returns true when the conversion ends
// at once (E equals t).
struct Search {
  float h = kQuarterPi;
  float g = -kQuarterPi;
  float best_error = kNoFitError;
  std::optional<float> kept;

  bool Step(float theta, float rho, float e_sum, float t) {
    const float e =
        static_cast<float>(static_cast<double>(e_sum) * static_cast<double>(kGridScale));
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

Converter::Converter(const common::NormalTable& table) : u_(ComputeNormalScores(table)) {
  for (int k = 0; k < kRows; ++k) {
    z_[k] = table.z[k];
    zd_[k] = table.z[k];
    pd_[k] = table.p[k];
    dz_[k] = k == 0 ? 1.0 : static_cast<double>(table.z[k]) - table.z[k - 1];
  }
  z_origin_ = table.z[0];
  const double span = static_cast<double>(table.z[kRows - 1]) - table.z[0];
  z_scale_ = span > 0.0 ? static_cast<float>((kRows - 1) / span) : 0.0f;
}

namespace {

// The tables one conversion reads, widened to double once (the values are
// the floats' exact values, so every result is the same).
struct Kernel {
  const float* z;    // Z(1..100), rows 0..99
  const double* zd;  // the same as doubles
  const double* pd;  // P(1..100)
  const double* dz;  // Z(k) - Z(k - 1), k >= 1
  float z_origin, z_scale;
  const float* grid;  // G(1..26)
  double gd[kGrid];   // the grid as doubles
  double dg[kGrid];   // G(i) - G(i - 1), i >= 1
  double ad[kGrid];   // table A
  double bd[kGrid];   // table B
};

// The first row (1..99) whose normal value exceeds x, for x inside
// (Z(1), Z(100)): an estimate, then steps to the exact row.
inline int ForwardRow(const Kernel& kn, float x) {
  int r = static_cast<int>((x - kn.z_origin) * kn.z_scale) + 1;
  r = r < 1 ? 1 : (r > kRows - 1 ? kRows - 1 : r);
  while (r > 1 && kn.z[r - 1] > x) --r;
  while (!(kn.z[r] > x)) ++r;
  return r;
}

// The first grid point (1..25) whose value is at least p, for p in (0, 1).
inline int GridPoint(const Kernel& kn, float p) {
  int g = static_cast<int>(p * 25.0f) + 1;
  g = g < 1 ? 1 : (g > kGrid - 1 ? kGrid - 1 : g);
  while (g > 1 && kn.grid[g - 1] >= p) --g;
  while (!(kn.grid[g] >= p)) ++g;
  return g;
}

// The cells of one step: the quantile lookups in A and in B of forward(x[t])
// for t < n. Short passes without long chains let many cells be in flight
// at once. The E terms of one earlier grid row (term k: ea[k] * eb[k], in
// order) ride along in the last pass, so that their serial chain of
// roundings overlaps with the lookups.
__attribute__((target_clones("avx2", "default"))) void KernelCells(const Kernel& kn, const float* x,
                                                                   int n, float* qa_out,
                                                                   float* qb_out, const float* ea,
                                                                   const float* eb, float& e_sum) {
  constexpr int kMaxCells = 2 * kScores;
  int row[kMaxCells];
  float p[kMaxCells];
  int gp[kMaxCells];
  const float z_lo = kn.z[0];
  const float z_hi = kn.z[kRows - 1];
  for (int t = 0; t < n; ++t) {
    const float xt = x[t];
    row[t] = xt > z_lo && xt < z_hi ? ForwardRow(kn, xt) : 1;
  }
  for (int t = 0; t < n; ++t) {
    const int r = row[t];
    const double xt = x[t];
    const float w = static_cast<float>((kn.zd[r] - xt) / kn.dz[r]);
    const float inside = static_cast<float>(kn.pd[r - 1] * w + (1.0 - w) * kn.pd[r]);
    p[t] = x[t] <= z_lo ? 0.001f : (x[t] >= z_hi ? 0.999f : inside);
  }
  // p lies in [0.001, 0.999]: the end cases of the quantile lookup cannot
  // arise.
  for (int t = 0; t < n; ++t) gp[t] = GridPoint(kn, p[t]);
  float e = e_sum;
  const int terms = ea != nullptr ? kScores : 0;
  const int both = n < terms ? n : terms;
  int t = 0;
  for (; t < both; ++t) {
    const int g = gp[t];
    const double pt = p[t];
    const float wq = static_cast<float>((kn.gd[g] - pt) / kn.dg[g]);
    const double wd = wq;
    qa_out[t] = static_cast<float>(kn.ad[g - 1] * wd + (1.0 - wd) * kn.ad[g]);
    qb_out[t] = static_cast<float>(kn.bd[g - 1] * wd + (1.0 - wd) * kn.bd[g]);
    e = static_cast<float>(e + static_cast<double>(ea[t]) * static_cast<double>(eb[t]));
  }
  for (int c = t; c < n; ++c) {
    const int g = gp[c];
    const double pc = p[c];
    const float wq = static_cast<float>((kn.gd[g] - pc) / kn.dg[g]);
    const double wd = wq;
    qa_out[c] = static_cast<float>(kn.ad[g - 1] * wd + (1.0 - wd) * kn.ad[g]);
    qb_out[c] = static_cast<float>(kn.bd[g - 1] * wd + (1.0 - wd) * kn.bd[g]);
  }
  for (int k = t; k < terms; ++k) {
    e = static_cast<float>(e + static_cast<double>(ea[k]) * static_cast<double>(eb[k]));
  }
  e_sum = e;
}

}  // namespace

std::optional<float> Converter::Convert(float t, const QuantileTable& a,
                                        const QuantileTable& b) const {
  Kernel kn;
  kn.z = z_.data();
  kn.zd = zd_.data();
  kn.pd = pd_.data();
  kn.dz = dz_.data();
  kn.z_origin = z_origin_;
  kn.z_scale = z_scale_;
  const auto& grid = common::ProbabilityGrid();
  kn.grid = grid.data();
  for (int i = 0; i < kGrid; ++i) {
    kn.gd[i] = grid[i];
    kn.dg[i] = i == 0 ? 1.0 : static_cast<double>(grid[i]) - grid[i - 1];
    kn.ad[i] = a[i];
    kn.bd[i] = b[i];
  }
  // qa[i][k]: the quantile lookup in A of forward(X(i, k)); qbt[i][k]: the
  // lookup in B of forward(Y(i, k)) = forward(X(k, i)). The term (i, k) of E
  // is qa[i][k] * qbt[i][k]. Step j computes the cells (j, k), k >= j, and
  // (k, j), k > j; after it row j of both tables is complete, and its terms
  // are added during step j + 1.
  std::vector<float> qa(kScores * kScores);
  std::vector<float> qbt(kScores * kScores);
  double uc[kScores];
  double us[kScores];
  float x[2 * kScores];
  float out_a[2 * kScores];
  float out_b[2 * kScores];
  Search search;
  for (int iteration = 0; iteration < 16; ++iteration) {
    const Angle angle = MakeAngle(search);
    for (int i = 0; i < kScores; ++i) {
      uc[i] = static_cast<double>(u_[i]) * angle.c;
      us[i] = static_cast<double>(u_[i]) * angle.s;
    }
    float e = 0.0f;
    for (int j = 0; j <= kScores; ++j) {
      int n = 0;
      if (j < kScores) {
        for (int k = j; k < kScores; ++k) x[n++] = static_cast<float>(uc[j] + us[k]);
        for (int k = j + 1; k < kScores; ++k) x[n++] = static_cast<float>(uc[k] + us[j]);
      }
      const float* ea = j > 0 ? qa.data() + (j - 1) * kScores : nullptr;
      const float* eb = j > 0 ? qbt.data() + (j - 1) * kScores : nullptr;
      KernelCells(kn, x, n, out_a, out_b, ea, eb, e);
      if (j == kScores) break;
      int cell = 0;
      for (int k = j; k < kScores; ++k, ++cell) {  // cells (j, k)
        qa[j * kScores + k] = out_a[cell];
        qbt[k * kScores + j] = out_b[cell];
      }
      for (int k = j + 1; k < kScores; ++k, ++cell) {  // cells (k, j)
        qa[k * kScores + j] = out_a[cell];
        qbt[j * kScores + k] = out_b[cell];
      }
    }
    if (search.Step(angle.theta, angle.rho, e, t)) break;
  }
  return search.kept;
}

}  // namespace prep
