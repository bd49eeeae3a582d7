#pragma once
// Which amounts the record keeps for a scope (a run, or the area totals):
// every commodity whose amount is not zero in at least one iteration, with
// all of its iterations' amounts, zeros included, in commodity-code order.

#include <span>
#include <vector>

#include "record/area_record.h"

namespace record {

/// The listed amounts of `iterations` results records given one after the
/// other, 46 amounts each (commodity 1 first): records[46 * k + c - 1] is the
/// amount of commodity c in iteration k + 1. `records` holds at least
/// 46 * `iterations` values.
std::vector<CommodityAmounts> ListedAmounts(std::span<const float> records, int iterations);

}  // namespace record
