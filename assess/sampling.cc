/*
 * Turns uniform random numbers into deposits: one picks a suite, ten more become normal deviates,
 * which the suite's factor correlates and its quantile table converts to a tonnage and metal
 * grades. The table searches exist twice, as plain scans from the first row and as walks from a
 * precomputed start, and both find the same row in ascending tables. DrawDeposit followed by
 * AddDeposit uses the scans; Sampler does both steps in one pass with the walks. Either way a
 * deposit consumes eleven numbers whatever the model's size, so the generator state must be handed
 * on from deposit to deposit in order.
 */
#include "assess/sampling.h"

#include <algorithm>
#include <cmath>

#include "assess/generator.h"
#include "common/format.h"
#include "common/tables.h"

namespace assess {
namespace {

// Rows 1 to 100 are indexes 0 to 99, so the value 100 is free to serve as the searches' answer for
// "no row is above the key".
constexpr int kSearchRows = 100;  // normal table rows searched: 1 to 100
constexpr int kLastRow = kSearchRows - 1;
constexpr int kLastGrid = common::kGridPoints - 1;

// Interpolation between row j - 1 and row j: w is held in a float, the result
// is rounded to a float; everything inside one expression is carried in double.
float Interpolate(float upper_key, float lower_key, float key, float lower, float upper) {
  const float w = static_cast<float>((static_cast<double>(upper_key) - key) /
                                     (static_cast<double>(upper_key) - lower_key));
  const float value =
      static_cast<float>(static_cast<double>(w) * lower + (1.0 - static_cast<double>(w)) * upper);
  return value;
}

// Past the last row the result is one more step of the same size, whatever u is: 2.9 and 3.0 as
// the last two values give 3.1.
float InverseNormalAt(const common::NormalTable& t, float u, int j) {
  if (j > kLastRow) {
    const float z = static_cast<float>(static_cast<double>(t.z[kLastRow]) +
                                       (static_cast<double>(t.z[kLastRow]) - t.z[kLastRow - 1]));
    return z;
  }
  return Interpolate(t.p[j], t.p[j - 1], u, t.z[j - 1], t.z[j]);
}

// The mirror image at the low end: first values -3.0 and -2.9 give -3.1. Callers test p[0] > u
// first, since the row search starts at index 1 and would not notice.
float BelowFirstRow(const common::NormalTable& t) {
  const float z =
      static_cast<float>(static_cast<double>(t.z[0]) - (static_cast<double>(t.z[1]) - t.z[0]));
  return z;
}

float ValueAtRow(float p, const std::array<float, common::kGridPoints>& r, int k) {
  const auto& grid = common::ProbabilityGrid();
  return Interpolate(grid[k], grid[k - 1], p, r[k - 1], r[k]);
}

}  // namespace

// --- linear searches ---

int InverseNormalRowLinear(const common::NormalTable& t, float u) {
  // The test is strict, so a u equal to p[j - 1] selects row j with weight 1 on the lower row and
  // returns exactly z[j - 1].
  for (int j = 1; j <= kLastRow; ++j)
    if (t.p[j] > u) return j;
  return kSearchRows;
}

int NormalProbabilityRowLinear(const common::NormalTable& t, float y) {
  for (int j = 1; j <= kLastRow; ++j)
    if (t.z[j] > y) return j;
  return kSearchRows;
}

int GridRowLinear(float p) {
  const auto& grid = common::ProbabilityGrid();
  // Here the test is >=, unlike the normal table searches: a p equal to grid[k] stops at k with
  // weight 0 on the lower row and returns exactly r[k].
  for (int k = 1; k <= kLastGrid; ++k)
    if (grid[k] >= p) return k;
  return kLastGrid;
}

float InverseNormalLinear(const common::NormalTable& t, float u) {
  if (t.p[0] > u) return BelowFirstRow(t);
  return InverseNormalAt(t, u, InverseNormalRowLinear(t, u));
}

float NormalProbabilityLinear(const common::NormalTable& t, float y) {
  if (t.z[0] >= y) return 0.001f;
  if (t.z[kLastRow] <= y) return 0.999f;
  // After the two end tests an ordinary y finds a row within range. The cap matters for NaN, which
  // fails every comparison and comes back as kSearchRows.
  const int j = std::min(NormalProbabilityRowLinear(t, y), kLastRow);
  return Interpolate(t.z[j], t.z[j - 1], y, t.p[j - 1], t.p[j]);
}

float ValueAtProbabilityLinear(float p, const std::array<float, common::kGridPoints>& r) {
  if (p <= 0.0f) return r[0];
  if (p >= 1.0f) return r[kLastGrid];
  return ValueAtRow(p, r, GridRowLinear(p));
}

// --- lookups from a start index ---

Lookups::Lookups(const common::NormalTable& table) : table_(table) {
  // Start of each bucket: the first row above the bucket's lower bound. Any
  // start works (the walk below corrects it); a good one keeps the walk short.
  for (int b = 0; b <= kBuckets; ++b) {
    // For example, bucket b = kBuckets / 2 has the bound 0.5 and starts at the first row whose p
    // is above 0.5, or at 100 if there is none.
    const double bound = static_cast<double>(b) / kBuckets;
    int j = 1;
    while (j <= kLastRow && !(table.p[j] > bound)) ++j;
    p_start_[static_cast<std::size_t>(b)] = static_cast<std::int16_t>(j);
  }
  z_origin_ = table.z[0];
  const double span = static_cast<double>(table.z[kLastRow]) - table.z[0];
  // A table whose z values span nothing gets scale 0, which avoids a division by zero and sends
  // every y to bucket 0.
  z_scale_ = span > 0.0 ? kBuckets / span : 0.0;
  for (int b = 0; b <= kBuckets; ++b) {
    const double bound = z_scale_ > 0.0 ? z_origin_ + b / z_scale_ : z_origin_;
    int j = 1;
    while (j < kLastRow && !(table.z[j] > bound)) ++j;
    z_start_[static_cast<std::size_t>(b)] = static_cast<std::int16_t>(j);
  }
}

namespace {

// The limits are tested before the cast because converting a double outside the range of int is
// undefined. A result equal to `buckets` is valid: the start arrays are filled from 0 to kBuckets
// inclusive.
int Bucket(double position, int buckets) {
  if (!(position > 0.0)) return 0;  // also NaN
  if (position >= buckets) return buckets;
  return static_cast<int>(position);
}

}  // namespace

int Lookups::InverseNormalRow(float u) const {
  // The test "TP[j] > u" is false and then true along an ascending column, so
  // walking from any start finds the first row where it holds.
  int j = p_start_[static_cast<std::size_t>(Bucket(static_cast<double>(u) * kBuckets, kBuckets))];
  while (j > 1 && table_.p[j - 1] > u) --j;
  while (j <= kLastRow && !(table_.p[j] > u)) ++j;
  return j;
}

int Lookups::NormalProbabilityRow(float y) const {
  const double position = (static_cast<double>(y) - z_origin_) * z_scale_;
  int j = z_start_[static_cast<std::size_t>(Bucket(position, kBuckets))];
  while (j > 1 && table_.z[j - 1] > y) --j;
  while (j <= kLastRow && !(table_.z[j] > y)) ++j;
  return j;
}

int Lookups::GridRow(float p) {
  const auto& grid = common::ProbabilityGrid();
  // A guess as if the grid were evenly spaced: with 26 points, p = 0.5 gives 12 + 1 = 13. The two
  // walks then correct it for the real spacing.
  int k = std::clamp(Bucket(static_cast<double>(p) * kLastGrid, kLastGrid) + 1, 1, kLastGrid);
  while (k > 1 && grid[k - 1] >= p) --k;
  while (k < kLastGrid && !(grid[k] >= p)) ++k;
  return k;
}

float Lookups::InverseNormal(float u) const {
  if (table_.p[0] > u) return BelowFirstRow(table_);
  return InverseNormalAt(table_, u, InverseNormalRow(u));
}

float Lookups::NormalProbability(float y) const {
  if (table_.z[0] >= y) return 0.001f;
  if (table_.z[kLastRow] <= y) return 0.999f;
  const int j = std::min(NormalProbabilityRow(y), kLastRow);
  return Interpolate(table_.z[j], table_.z[j - 1], y, table_.p[j - 1], table_.p[j]);
}

float Lookups::ValueAtProbability(float p, const std::array<float, common::kGridPoints>& r) {
  if (p <= 0.0f) return r[0];
  if (p >= 1.0f) return r[kLastGrid];
  return ValueAtRow(p, r, GridRow(p));
}

// --- deposits ---

std::string SuiteTroubleLine(const SuiteTrouble& trouble) {
  // The draws print nothing themselves; they return true and fill in u and the sum, and this makes
  // the line from that pair.
  return "SUITE TROUBLE " + common::PlainReal(trouble.u) + common::PlainReal(trouble.sum) +
         common::PlainInt(0);
}

// Draws one deposit by the plain scans. The model needs at least one suite, as the fallback uses
// index nsuite - 1. `trouble` is written only when the result is true.
bool DrawDeposit(std::int32_t& state, const common::NormalTable& table, const LoadedModel& model,
                 Deposit& deposit, SuiteTrouble& trouble) {
  bool short_sum = false;
  const float u = NextUniform(state);
  float sum = 0.0f;
  deposit.suite = -1;
  for (int s = 0; s < model.nsuite; ++s) {
    sum = sum + model.proportion[static_cast<std::size_t>(s)];
    if (u <= sum) {
      deposit.suite = s;
      break;
    }
  }
  // Proportions that add up to slightly less than 1 can leave a u above the last sum: with a sum
  // of 0.9999, u = 0.99995 matches no suite. The last suite is taken and the draw goes on.
  if (deposit.suite < 0) {
    trouble = {u, sum};
    short_sum = true;
    deposit.suite = model.nsuite - 1;
  }
  std::array<float, kMaxVariables> z{};
  // All ten are drawn even for a smaller model, so the generator advances equally for every
  // deposit.
  for (auto& deviate : z) deviate = InverseNormalLinear(table, NextUniform(state));

  const auto& factor = model.factor[static_cast<std::size_t>(deposit.suite)];
  const auto& quantile = model.quantile[static_cast<std::size_t>(deposit.suite)];
  for (std::size_t m = 0; m < kMaxVariables; ++m) {
    float y = 0.0f;
    // Only the lower triangle of the factor is used: a row 0.6, 0.8 with deviates 1 and 0.5 gives
    // 0.6 and then 1.0. The sum is rounded to a float after each term.
    for (std::size_t o = 0; o <= m; ++o)
      y = static_cast<float>(y + static_cast<double>(factor[m][o]) * z[o]);
    const float p = NormalProbabilityLinear(table, y);
    deposit.value[m] = ValueAtProbabilityLinear(p, quantile[m]);
  }
  return short_sum;
}

// Adds to what `amounts` already holds, so several deposits accumulate. Grades are percentages:
// 2000 at 1.5 adds 30. Codes count from 1, so code 2 goes to index 1.
void AddDeposit(const Deposit& deposit, const LoadedModel& model, Amounts& amounts) {
  const float tonnage = deposit.value[0];
  auto& tonnes = amounts[common::kTonnesCommodity - 1];
  tonnes = tonnes + tonnage;
  for (int m = 1; m < model.nvar; ++m) {
    const float metal = static_cast<float>(static_cast<double>(tonnage) *
                                           deposit.value[static_cast<std::size_t>(m)] / 100.0);
    auto& slot = amounts[static_cast<std::size_t>(model.codes[static_cast<std::size_t>(m)] - 1)];
    slot = slot + metal;
  }
}

// The sums are built in float and in the same order as in DrawDeposit, so that u meets identical
// limits: 0.2, 0.5, 0.3 become about 0.2, 0.7, 1.0, and u = 0.6 picks suite 1.
Sampler::Sampler(const common::NormalTable& table, const LoadedModel& model)
    : model_(model), lookups_(table) {
  float sum = 0.0f;
  for (int s = 0; s < model.nsuite; ++s) {
    sum = sum + model.proportion[static_cast<std::size_t>(s)];
    running_[static_cast<std::size_t>(s)] = sum;
  }
}

bool Sampler::DrawAndAdd(std::int32_t& state, Amounts& amounts, SuiteTrouble& trouble) const {
  // Deviate 1: the suite.
  std::int32_t x = Step(state);
  const float u = UniformOf(x);
  const int nsuite = model_.nsuite;
  int suite = 0;
  while (suite < nsuite && !(u <= running_[static_cast<std::size_t>(suite)])) ++suite;
  bool short_sum = false;
  if (suite == nsuite) {
    trouble = {u, running_[static_cast<std::size_t>(nsuite) - 1]};
    short_sum = true;
    suite = nsuite - 1;
  }

  // Deviates 2 to 11: z(1..10); those beyond NVAR only advance the state.
  const int nvar = model_.nvar;
  // Left uninitialised on purpose: the loops below read just the first nvar entries, which are
  // filled first.
  std::array<float, kMaxVariables> z;
  for (int m = 0; m < nvar; ++m) {
    x = Step(x);
    z[static_cast<std::size_t>(m)] = lookups_.InverseNormal(UniformOf(x));
  }
  // With nvar = 2, two deviates are looked up and eight are skipped, making eleven steps with the
  // suite's. The run record counts its draws on that basis.
  for (int m = nvar; m < kMaxVariables; ++m) x = Step(x);
  state = x;

  const auto& factor = model_.factor[static_cast<std::size_t>(suite)];
  const auto& quantile = model_.quantile[static_cast<std::size_t>(suite)];
  float tonnage = 0.0f;
  for (int m = 0; m < nvar; ++m) {
    const auto& row = factor[static_cast<std::size_t>(m)];
    float y = 0.0f;
    for (int o = 0; o <= m; ++o)
      y = static_cast<float>(y + static_cast<double>(row[static_cast<std::size_t>(o)]) *
                                     z[static_cast<std::size_t>(o)]);
    const float p = lookups_.NormalProbability(y);
    const float v = Lookups::ValueAtProbability(p, quantile[static_cast<std::size_t>(m)]);
    // Variable 0 must be handled first, because every metal amount is a percentage of its tonnage.
    if (m == 0) {
      tonnage = v;
      auto& tonnes = amounts[common::kTonnesCommodity - 1];
      tonnes = tonnes + tonnage;
    } else {
      const float metal = static_cast<float>(static_cast<double>(tonnage) * v / 100.0);
      auto& slot = amounts[static_cast<std::size_t>(model_.codes[static_cast<std::size_t>(m)] - 1)];
      slot = slot + metal;
    }
  }
  return short_sum;
}

}  // namespace assess
