#include "econ/economic_tally.h"

#include <utility>

#include "common/tables.h"
#include "econ/depth.h"

namespace econ {

EconomicTally::EconomicTally(const Scenario& scenario, std::vector<int> codes, int iterations)
    : scenario_(scenario), codes_(std::move(codes)) {
  const auto n = static_cast<std::size_t>(iterations);
  for (double factor : scenario.price_factors) {
    FactorResults r;
    r.factor = factor;
    r.economic.assign(codes_.size(), std::vector<float>(n, 0.0f));
    r.deposits.assign(n, 0);
    r.economic_deposits.assign(n, 0);
    r.extrapolated.assign(n, 0);
    r.no_ore.assign(n, 0);
    r.npv_sum.assign(n, 0.0);
    results_.push_back(std::move(r));
  }
}

void EconomicTally::Visit(int model, std::uint64_t seed_state, const VisitedDeposit& d,
                          const EachDeposit& each) {
  const auto i = static_cast<std::size_t>(d.iteration - 1);
  DepositInput& input = input_;
  input.model = model;
  input.depth_m =
      DepthAt(scenario_, DepthUniform(scenario_.seed, seed_state, d.iteration, d.deposit));
  input.tonnage = d.tonnage;
  input.contained.clear();
  for (std::size_t k = 0; k < codes_.size(); ++k) {
    // The ore tonnage is tallied as the economic ore; it is not a commodity that earns.
    if (codes_[k] != common::kTonnesCommodity)
      input.contained.push_back({codes_[k], d.contained[k]});
  }
  if (model != prices_model_) {  // the prices of a model, looked up once
    prices_.clear();
    for (const auto& entry : input.contained)
      prices_.push_back(scenario_.PriceOf(entry.first, model));
    prices_model_ = model;
  }
  const DepositCosts costs = CostDeposit(scenario_, input);
  for (FactorResults& r : results_) {
    DepositResult result = PriceDeposit(scenario_, input, costs, r.factor, &prices_);
    if (each) {
      if (!costs.no_ore) {
        result.method = costs.mine->name;
        result.mill = costs.mill->name;
      }
      each(r.factor, input.depth_m, result);
    }
    ++r.deposits[i];
    if (result.no_ore) ++r.no_ore[i];
    if (result.extrapolated) ++r.extrapolated[i];
    if (!result.economic) continue;
    ++r.economic_deposits[i];
    r.npv_sum[i] += result.npv;
    for (std::size_t k = 0; k < codes_.size(); ++k) {
      r.economic[k][i] = r.economic[k][i] + d.contained[k];  // a 4-byte sum, as in place
    }
  }
}

}  // namespace econ
