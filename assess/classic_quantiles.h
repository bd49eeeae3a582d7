#pragma once
// A run's quantiles and p0 as plans and the record keep them (a list, and
// p0 empty for the default) in the form the run and its printouts take: the
// count, up to nine values, and p0 or -1 when the default is taken. Both
// RunAnswers and RunSettings carry that form.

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
  out.p0 = p0 ? *p0 : -1.0f;
}

}  // namespace assess
