#pragma once
// Drawing one deposit of the loaded model and adding it into an iteration.
//
// Draw order, eleven deviates per deposit: one for the suite (the first s
// whose float running sum of proportions reaches u; NSUITE with a
// "SUITE TROUBLE " line when none does), then ten for the normal deviates
// z(1..10), whatever NVAR is. Variable m is y = sum of L(s, m, o) z(o) for
// o = 1..m (float, rounded after each addition), read through the normal
// table into a probability and through the suite's quantile table into V(m).
//
// Lookups (normal table rows 1 to 100; all weights w and results are floats):
//   inverse normal  u -> z: first j >= 2 with TP(j) > u, extended below TP(1)
//                   and beyond TP(100);
//   probability     y -> p: 0.001 at or below TZ(1), 0.999 at or above
//                   TZ(100), else first j >= 2 with TZ(j) > y;
//   value at p      p -> v: R(1) for p <= 0, R(26) for p >= 1, else first
//                   k >= 2 with grid(k) >= p.
// The Lookups class finds the same rows from a start index and a short walk.

#include <array>
#include <cstdint>
#include <string>

#include "assess/model_params.h"
#include "assess/results_file.h"
#include "common/normal_table.h"

namespace assess {

// --- the lookups as linear searches ---
float InverseNormalLinear(const common::NormalTable& table, float u);
float NormalProbabilityLinear(const common::NormalTable& table, float y);
float ValueAtProbabilityLinear(float p, const std::array<float, common::kGridPoints>& values);

/// Rows (from 0) found by the linear searches, for comparing search methods:
/// the first j in 1..99 with TP[j] > u (100 when none), the first j in 1..99
/// with TZ[j] > y (100 when none), the first k in 1..25 with grid[k] >= p.
int InverseNormalRowLinear(const common::NormalTable& table, float u);
int NormalProbabilityRowLinear(const common::NormalTable& table, float y);
int GridRowLinear(float p);

/// The three lookups with start indexes from the value; same rows and values
/// as the linear searches for any ascending table.
class Lookups {
 public:
  explicit Lookups(const common::NormalTable& table);
  float InverseNormal(float u) const;
  float NormalProbability(float y) const;
  static float ValueAtProbability(float p, const std::array<float, common::kGridPoints>& values);

  int InverseNormalRow(float u) const;
  int NormalProbabilityRow(float y) const;
  static int GridRow(float p);

 private:
  static constexpr int kBuckets = 1024;
  const common::NormalTable& table_;
  std::array<std::int16_t, kBuckets + 1> p_start_{};
  std::array<std::int16_t, kBuckets + 1> z_start_{};
  double z_origin_ = 0.0;
  double z_scale_ = 0.0;
};

/// One drawn deposit: its suite (from 0) and V(1..10).
struct Deposit {
  int suite = 0;
  std::array<float, kMaxVariables> value{};
};

/// Proportions that add up to less than the suite deviate.
struct SuiteTrouble {
  float u = 0.0f;
  float sum = 0.0f;
};

/// "SUITE TROUBLE " followed by u, the final sum and 0 in plain number form.
std::string SuiteTroubleLine(const SuiteTrouble& trouble);

/// Draws a deposit as written: eleven deviates, all ten variables. true when
/// the suite draw fell short (`trouble` set).
bool DrawDeposit(std::int32_t& state, const common::NormalTable& table, const LoadedModel& model,
                 Deposit& deposit, SuiteTrouble& trouble);

/// Adds V(1) to commodity 19 and V(1) x V(m) / 100 to the commodity of each
/// variable m = 2..NVAR.
void AddDeposit(const Deposit& deposit, const LoadedModel& model, Amounts& amounts);

/// The draw and the addition as the simulation takes them: the same deviates
/// and roundings, variables beyond NVAR (which add nothing) skipped.
class Sampler {
 public:
  Sampler(const common::NormalTable& table, const LoadedModel& model);
  /// Draws one deposit from `state` and adds it into `amounts`; true when the
  /// suite draw fell short (`trouble` set).
  bool DrawAndAdd(std::int32_t& state, Amounts& amounts, SuiteTrouble& trouble) const;

 private:
  const LoadedModel& model_;
  Lookups lookups_;
  std::array<float, kMaxSuites> running_{};  ///< float running sums of proportions
};

}  // namespace assess
