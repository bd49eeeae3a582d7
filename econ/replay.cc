/*
 * Rebuilds the engine's tables from a run's own input bytes, simulates the run again and compares.
 * ReplayRun parses the inputs, lets Settings vet the quantiles and p0, and hands Simulate a
 * Checker that sees each iteration's amounts and stops at the first difference. The generator's
 * state is compared last, once the amounts have proved equal. Each failure returns false with one
 * line in `err`.
 */
#include "econ/replay.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/model_def.h"
#include "common/normal_table.h"
#include "engine/deposit_count.h"
#include "engine/sampling.h"

namespace econ {
namespace {

// Comparing bits and not values also lets a NaN equal the same NaN, which == would deny. FLT_MIN
// itself is a normal number and is kept.
std::uint32_t Bits(float value) {
  // A results record keeps -0 and denormals as 0.
  if (std::fabs(value) < FLT_MIN) return 0;
  return std::bit_cast<std::uint32_t>(value);
}

// Compares each iteration as it is taken with the recorded amounts.
class Checker : public engine::IterationTaker {
 public:
  // Stores pointers into `run`, which must outlive the checker. A list with a code out of range or
  // another length than the iteration count is left out, and its commodity then counts as recorded
  // zeros.
  Checker(const record::Run& run, int iterations) {
    for (const record::CommodityAmounts& c : run.amounts) {
      if (c.code >= 1 && c.code <= common::kCommodities &&
          c.amounts.size() == static_cast<std::size_t>(iterations))
        listed_[static_cast<std::size_t>(c.code) - 1] = &c.amounts;
    }
  }
  bool Take(int it, int, const engine::Amounts& amounts,
            const std::vector<engine::SuiteTrouble>&) override {
    // Goes through every commodity, not just the recorded ones, so an amount the engine draws for
    // an unlisted commodity is a difference too. The lowest differing code is the one reported.
    for (int c = 0; c < common::kCommodities; ++c) {
      const std::vector<float>* recorded = listed_[static_cast<std::size_t>(c)];
      const float want = recorded == nullptr ? 0.0f : (*recorded)[static_cast<std::size_t>(it) - 1];
      if (Bits(amounts[static_cast<std::size_t>(c)]) != Bits(want)) {
        iteration_ = it;
        commodity_ = c + 1;
        return false;
      }
    }
    return true;
  }
  int iteration() const { return iteration_; }
  int commodity() const { return commodity_; }

 private:
  std::array<const std::vector<float>*, common::kCommodities> listed_{};
  int iteration_ = 0;
  int commodity_ = 0;
};

// Quantiles must lie from 0 to kCounts - 1 and must not fall: 1, 4, 4 passes, 4, 1, 9 stops at the
// 1. The range is tested before the cast to 16 bits, which could otherwise change the number.
bool Settings(const record::Run& run, std::vector<std::int16_t>* quantiles, float* p0) {
  int before = 0;
  for (int q : run.quantiles) {
    if (q < before || q >= engine::kCounts) return false;
    quantiles->push_back(static_cast<std::int16_t>(q));
    before = q;
  }
  const std::size_t n = quantiles->size();
  if (n != 3 && n != 5 && n != 9) return false;
  *p0 = run.p0.value_or(-1.0f);
  // An absent p0 is passed on as -1 and accepted. A recorded one must lie in the range; a NaN
  // fails both comparisons and is refused.
  return !run.p0 || (*run.p0 >= -0.01f && *run.p0 <= 1.0f);
}

}  // namespace

bool ReplayRun(const std::string& short_name, const record::AreaRecord& area,
               const record::Run& run, const RunInputs& inputs, engine::DepositVisitor* visitor,
               std::string* err) {
  const std::string which = "RUN " + std::to_string(run.run_id) + " OF AREA " + short_name;
  common::NormalTable normal;
  common::ModelDefinition def;
  engine::SampledModel model;
  std::string error;
  // The || chain stops at the first failure, so `error` holds that one. The order matters:
  // def.nmet is known only once the definition is parsed.
  if (!common::ParseNormalTable(common::kNormalTableName, inputs.tntable, normal, &error) ||
      !common::ParseModelDefinition(inputs.definition_name, inputs.definition, def, &error) ||
      !common::CheckCommodityCodes(inputs.definition_name, def, 1, &error) ||
      !common::ParseModelParameters(inputs.parameter_name, inputs.parameter, def.nmet, model,
                                    &error)) {
    *err = Shown(error);
    return false;
  }
  for (int m = 0; m < def.nvar(); ++m)
    model.codes[static_cast<std::size_t>(m)] = def.codes[static_cast<std::size_t>(m)];

  std::vector<std::int16_t> quantiles;
  float p0 = -1.0f;
  engine::CountProbabilities prob{};
  if (!Settings(run, &quantiles, &p0) ||
      !engine::BuildCountTable(static_cast<int>(quantiles.size()), quantiles.data(), p0, prob)) {
    *err = which + ": ITS DEPOSIT-COUNT SETTINGS CANNOT BE REPLAYED";
    return false;
  }
  const engine::Sampler sampler(normal, model);
  // The quantiles are in rising order and at least three, so back() exists and is the largest.
  const engine::CountDraw draw(prob, quantiles.back());
  Checker checker(run, area.area.iterations);
  engine::LoopOutput out;
  // A copy that Simulate advances; the recorded seed stays untouched.
  std::int32_t state = run.seed_state;
  const std::string disagree = which + ": THE RECORD AND THIS PROGRAM'S ENGINE DISAGREE";
  if (!engine::Simulate(sampler, draw, area.area.iterations, state, checker, out, visitor)) {
    *err = disagree + " (ITERATION " + std::to_string(checker.iteration()) + ", COMMODITY " +
           std::to_string(checker.commodity()) + ")";
    return false;
  }
  // Catches a run that drew more or fewer numbers than recorded although its amounts came out
  // equal.
  if (state != run.end_state) {
    *err = disagree + " (THE GENERATOR'S FINAL STATE)";
    return false;
  }
  return true;
}

}  // namespace econ
