/*
 * Screens deposits one at a time and adds them up per price factor and iteration. Visit draws the
 * depth and works out the costs and revenue terms once, since they do not depend on the price
 * factor, then values the deposit under each factor, calls the callback if it is set, and passes
 * the result to Tally. What depends only on the run or the model is kept from one visit to the
 * next, so deposits grouped by run and model cost fewer lookups.
 */
#include "econ/economic_tally.h"

#include <utility>

#include "common/tables.h"
#include "econ/depth.h"

namespace econ {

EconomicTally::EconomicTally(const Scenario& scenario, std::vector<int> codes, int iterations)
    : scenario_(scenario), plan_(scenario), codes_(std::move(codes)) {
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
  screened_.values.resize(results_.size());
}

void EconomicTally::Visit(int model, std::uint64_t seed_state, const VisitedDeposit& d,
                          const EachDeposit& each) {
  if (!run_known_ || seed_state != seed_state_) {
    depth_key_ = RunDepthKey(scenario_.seed, seed_state);
    seed_state_ = seed_state;
    run_known_ = true;
  }
  if (model != model_) {  // the mill and prices of a model, looked up once
    mill_ = plan_.MillOf(model);
    prices_.clear();
    // prices_ keeps one entry per code, null where nothing is earned, so that index k means the
    // same in codes_, prices_ and d.contained.
    for (int code : codes_) {
      // The ore tonnage is tallied as the economic ore; it is not a commodity that earns.
      prices_.push_back(code == common::kTonnesCommodity ? nullptr
                                                         : scenario_.PriceOf(code, model));
    }
    model_ = model;
  }
  const double depth = plan_.depths().At(DepthUniformOf(depth_key_, d.iteration, d.deposit));
  const DepositCosts costs = CostDeposit(plan_, mill_, depth, d.tonnage);
  screened_.no_ore = costs.no_ore;
  screened_.extrapolated = costs.extrapolated;
  terms_.clear();
  if (!costs.no_ore) {
    for (std::size_t k = 0; k < codes_.size(); ++k) {
      if (prices_[k] != nullptr)
        terms_.push_back(RevenueTermOf(plan_, *prices_[k], d.contained[k], d.tonnage, costs));
    }
  }
  for (std::size_t j = 0; j < results_.size(); ++j) {
    double revenue = 0;
    Value& v = screened_.values[j];
    // screened_ is reused between deposits, so a deposit without ore must not keep the last one's
    // value.
    v = Value{};
    if (!costs.no_ore) {
      revenue = RevenueOf(terms_, plan_.per_payable_ton(j));
      v = ValueOf(plan_, costs, revenue);
    }
    if (each) each(results_[j].factor, depth, ResultOf(costs, revenue, v));
  }
  Tally(d, screened_);
}

void EconomicTally::Tally(const VisitedDeposit& d, const ScreenedDeposit& screened) {
  // d.iteration must lie between 1 and the constructor's iterations, as it indexes the vectors
  // sized there.
  const auto i = static_cast<std::size_t>(d.iteration - 1);
  for (std::size_t j = 0; j < results_.size(); ++j) {
    FactorResults& r = results_[j];
    const Value& v = screened.values[j];
    ++r.deposits[i];
    if (screened.no_ore) ++r.no_ore[i];
    if (screened.extrapolated) ++r.extrapolated[i];
    // The deposit, no-ore and extrapolated counts above cover uneconomic deposits too; the sums
    // below do not.
    if (!v.economic) continue;
    ++r.economic_deposits[i];
    r.npv_sum[i] += v.npv;
    for (std::size_t k = 0; k < codes_.size(); ++k) {
      r.economic[k][i] = r.economic[k][i] + d.contained[k];  // a 4-byte sum, as in place
    }
  }
}

}  // namespace econ
