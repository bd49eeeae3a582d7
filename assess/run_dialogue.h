#pragma once
// The run-a-model dialogue: model number, number of quantiles, the quantiles,
// the probability of zero deposits and, while the generator is not seeded,
// the seed. The answers are returned, not stored: the run commits them only
// when the model files and the deposit-count table have passed every check.

#include <array>
#include <cstdint>
#include <optional>

#include "common/console.h"

namespace assess {

struct RunAnswers {
  std::int16_t model_number = 0;
  std::int16_t num_quantiles = 0;
  std::array<std::int16_t, 9> quantiles{};
  std::optional<float> p0;           ///< empty = the default
  std::optional<std::int32_t> seed;  ///< asked only while the generator is 0
};

/// Runs the dialogue on `console` until every answer is valid. `ask_seed`
/// when the generator state is 0.
RunAnswers AskRunSettings(common::Console& console, bool ask_seed);

}  // namespace assess
