#pragma once
// The deposit draw and its addition as plain loops: eleven deviates, all ten
// variables looked up by linear searches. The reference that the tests
// compare Sampler with.

#include <array>
#include <cstdint>

#include "common/normal_table.h"
#include "engine/sampling.h"

namespace engine {

/// One drawn deposit: its suite (from 0) and V(1..10).
struct DrawnDeposit {
  int suite = 0;
  std::array<float, kMaxVariables> value{};
};

/// Draws a deposit: eleven deviates, all ten variables. true when the suite
/// draw fell short (`trouble` set).
bool DrawDeposit(std::int32_t& state, const common::NormalTable& table, const SampledModel& model,
                 DrawnDeposit& deposit, SuiteTrouble& trouble);

/// Adds V(1) to commodity 19 and V(1) x V(m) / 100 to the commodity of each
/// variable m = 2..NVAR.
void AddDeposit(const DrawnDeposit& deposit, const SampledModel& model, Amounts& amounts);

}  // namespace engine
