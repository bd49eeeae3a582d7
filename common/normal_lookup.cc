#include "common/normal_lookup.h"

namespace common {

NormalLookups::NormalLookups(const NormalTable& table) : table_(table) {
  // Start of each bucket: the first row above the bucket's lower bound. Any
  // start works (the walk of the lookups corrects it); a good one keeps the
  // walk short.
  for (int b = 0; b <= kBuckets; ++b) {
    const double bound = static_cast<double>(b) / kBuckets;
    int j = 1;
    while (j <= kLastRow && !(table.p[j] > bound)) ++j;
    p_start_[static_cast<std::size_t>(b)] = static_cast<std::int16_t>(j);
  }
  z_origin_ = table.z[0];
  const double span = static_cast<double>(table.z[kLastRow]) - table.z[0];
  z_scale_ = span > 0.0 ? kBuckets / span : 0.0;
  for (int b = 0; b <= kBuckets; ++b) {
    const double bound = z_scale_ > 0.0 ? z_origin_ + b / z_scale_ : z_origin_;
    int j = 1;
    while (j < kLastRow && !(table.z[j] > bound)) ++j;
    z_start_[static_cast<std::size_t>(b)] = static_cast<std::int16_t>(j);
  }
}

}  // namespace common
