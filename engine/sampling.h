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
// The lookups are those of common/normal_lookup.h. The draw as a plain loop
// over all ten variables is in sampling_reference.h.

#include <array>
#include <cstdint>
#include <string>

#include "common/model_param_file.h"
#include "common/normal_lookup.h"
#include "common/normal_table.h"
#include "common/tables.h"
#include "engine/amounts.h"

namespace engine {

using common::kMaxSuites;
using common::kMaxVariables;

/// The parameter tables of a model and the commodity code of variable m at
/// index m - 1 (variable 1, the ore tonnage, goes to commodity 19).
struct SampledModel : common::ModelParameters {
  std::array<int, kMaxVariables> codes{};
};

/// Proportions that add up to less than the suite deviate.
struct SuiteTrouble {
  float u = 0.0f;
  float sum = 0.0f;
};

/// "SUITE TROUBLE " followed by u, the final sum and 0 in plain number form.
std::string SuiteTroubleLine(const SuiteTrouble& trouble);

/// The draw and the addition as the simulation takes them: the same deviates
/// and roundings, variables beyond NVAR (which add nothing) skipped.
class Sampler {
 public:
  Sampler(const common::NormalTable& table, const SampledModel& model);
  /// Draws one deposit from `state` and adds it into `amounts`; true when the
  /// suite draw fell short (`trouble` set). `added`, when given, receives
  /// the NVAR values added: the ore tonnage, then variable m's contained
  /// amount at index m - 1.
  bool DrawAndAdd(std::int32_t& state, Amounts& amounts, SuiteTrouble& trouble,
                  float* added = nullptr) const;
  int variables() const { return model_.nvar; }

 private:
  const SampledModel& model_;
  common::NormalLookups lookups_;
  std::array<float, kMaxSuites> running_{};  ///< float running sums of proportions
};

}  // namespace engine
