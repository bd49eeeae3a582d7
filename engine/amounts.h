#pragma once
// The amounts of one iteration: 46 reals, index c - 1 holding commodity c.

#include <array>

#include "common/tables.h"

namespace engine {

using Amounts = std::array<float, common::kCommodities>;

}  // namespace engine
