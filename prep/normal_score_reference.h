#pragma once
// The conversion of normal_score.h evaluation by evaluation, with the linear
// lookups: the reference that the tests compare Converter with.

#include <optional>

#include "common/normal_table.h"
#include "prep/prep_state.h"

namespace prep {

/// The normal-score correlation for the mean product `t` of tables A and B;
/// none when no bisection step reached a relative error below 9999.9.
std::optional<float> ConvertReference(const common::NormalTable& table, float t,
                                      const QuantileTable& a, const QuantileTable& b);

}  // namespace prep
