/*
 * Turns eleven generator steps into one deposit and adds it straight into the caller's amounts.
 * The constructor prepares the running sums of the suite proportions; DrawAndAdd then picks a
 * suite, draws the normal deviates, and carries each variable through probability to value. It
 * changes no member, so several threads can share a Sampler if each passes its own state and
 * outputs.
 */
#include "engine/sampling.h"

#include "common/format.h"
#include "common/tables.h"
#include "engine/generator.h"

namespace engine {

std::string SuiteTroubleLine(const SuiteTrouble& trouble) {
  return "SUITE TROUBLE " + common::PlainReal(trouble.u) + common::PlainReal(trouble.sum) +
         common::PlainInt(0);
}

// The model is held by reference and must outlive the Sampler. Its proportions are summed only
// here, so later changes to them do not reach the suite draw.
Sampler::Sampler(const common::NormalTable& table, const SampledModel& model)
    : model_(model), lookups_(table) {
  float sum = 0.0f;
  for (int s = 0; s < model.nsuite; ++s) {
    sum = sum + model.proportion[static_cast<std::size_t>(s)];
    running_[static_cast<std::size_t>(s)] = sum;
  }
}

bool Sampler::DrawAndAdd(std::int32_t& state, Amounts& amounts, SuiteTrouble& trouble,
                         float* added) const {
  // Deviate 1: the suite.
  std::int32_t x = Step(state);
  const float u = UniformOf(x);
  const int nsuite = model_.nsuite;
  // A tie takes the earlier suite: with proportions 0.5 and 0.5, u = 0.5 gives suite 0.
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
  // Left unfilled beyond nvar; the sums below read z(o) only for o <= m < nvar.
  std::array<float, kMaxVariables> z;
  for (int m = 0; m < nvar; ++m) {
    x = Step(x);
    z[static_cast<std::size_t>(m)] = lookups_.InverseNormal(UniformOf(x));
  }
  // Keeps the cost at eleven steps for any NVAR, which the jumps over whole deposits rely on.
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
    const float v =
        common::NormalLookups::ValueAtProbability(p, quantile[static_cast<std::size_t>(m)]);
    if (m == 0) {
      tonnage = v;
      auto& tonnes = amounts[common::kTonnesCommodity - 1];
      tonnes = tonnes + tonnage;
      if (added != nullptr) added[0] = tonnage;
    } else {
      // The value is a percentage of the tonnage: 1000000 at 2 adds 20000. Variable 0 must
      // therefore come first.
      const float metal = static_cast<float>(static_cast<double>(tonnage) * v / 100.0);
      auto& slot = amounts[static_cast<std::size_t>(model_.codes[static_cast<std::size_t>(m)] - 1)];
      slot = slot + metal;
      if (added != nullptr) added[m] = metal;
    }
  }
  return short_sum;
}

}  // namespace engine
