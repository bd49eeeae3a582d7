#pragma once
// A run's quantiles as plans and the record keep them (a list) in the form
// the run and its printouts take: the count and up to nine values; p0 as it
// is (empty for the default). Both RunAnswers and RunSettings carry that form.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace assess {

template <typename Classic>
void SetClassicQuantiles(const std::vector<int>& quantiles, std::optional<float> p0, Classic& out) {
  out.num_quantiles = static_cast<std::int16_t>(quantiles.size());
  for (std::size_t i = 0; i < quantiles.size() && i < out.quantiles.size(); ++i)
    out.quantiles[i] = static_cast<std::int16_t>(quantiles[i]);
  out.p0 = p0;
}

}  // namespace assess
