/*
 * Does in two calls what Sampler does in one: DrawDeposit fills a DrawnDeposit from eleven
 * generator steps, and AddDeposit then adds it to the amounts. Suite sums are formed afresh for
 * each deposit, in the same float order as Sampler's, so that results can be compared bit for bit.
 */
#include "engine/sampling_reference.h"

#include "common/normal_lookup_reference.h"
#include "common/tables.h"
#include "engine/generator.h"

namespace engine {

bool DrawDeposit(std::int32_t& state, const common::NormalTable& table, const SampledModel& model,
                 DrawnDeposit& deposit, SuiteTrouble& trouble) {
  bool short_sum = false;
  const float u = NextUniform(state);
  float sum = 0.0f;
  // -1 marks that no running sum has reached u yet.
  deposit.suite = -1;
  for (int s = 0; s < model.nsuite; ++s) {
    sum = sum + model.proportion[static_cast<std::size_t>(s)];
    if (u <= sum) {
      deposit.suite = s;
      break;
    }
  }
  if (deposit.suite < 0) {
    // The loop ran to its end, so `sum` is the total of all proportions.
    trouble = {u, sum};
    short_sum = true;
    deposit.suite = model.nsuite - 1;
  }
  std::array<float, kMaxVariables> z{};
  for (auto& deviate : z) deviate = common::InverseNormalLinear(table, NextUniform(state));

  const auto& factor = model.factor[static_cast<std::size_t>(deposit.suite)];
  const auto& quantile = model.quantile[static_cast<std::size_t>(deposit.suite)];
  // Variables beyond NVAR are computed too; AddDeposit leaves them out.
  for (std::size_t m = 0; m < kMaxVariables; ++m) {
    float y = 0.0f;
    for (std::size_t o = 0; o <= m; ++o)
      y = static_cast<float>(y + static_cast<double>(factor[m][o]) * z[o]);
    const float p = common::NormalProbabilityLinear(table, y);
    deposit.value[m] = common::ValueAtProbabilityLinear(p, quantile[m]);
  }
  return short_sum;
}

void AddDeposit(const DrawnDeposit& deposit, const SampledModel& model, Amounts& amounts) {
  const float tonnage = deposit.value[0];
  auto& tonnes = amounts[common::kTonnesCommodity - 1];
  tonnes = tonnes + tonnage;
  for (int m = 1; m < model.nvar; ++m) {
    const float metal = static_cast<float>(static_cast<double>(tonnage) *
                                           deposit.value[static_cast<std::size_t>(m)] / 100.0);
    // Codes count from 1, hence the - 1. Variables sharing a code add up in one slot.
    auto& slot = amounts[static_cast<std::size_t>(model.codes[static_cast<std::size_t>(m)] - 1)];
    slot = slot + metal;
  }
}

}  // namespace engine
