/*
 * Walks each commodity's amounts through the records in steps of 46, first to look for a non-zero
 * one and then, if found, to copy the column.
 */
#include "record/listed_amounts.h"

#include "common/tables.h"

namespace record {

std::vector<CommodityAmounts> ListedAmounts(std::span<const float> records, int iterations) {
  constexpr int kFields = common::kCommodities;
  std::vector<CommodityAmounts> listed;
  for (int c = 1; c <= kFields; ++c) {
    bool any = false;
    // With no iterations nothing is found, so no commodity is listed.
    for (int k = 0; k < iterations && !any; ++k) {
      any = records[static_cast<std::size_t>(kFields * k + c - 1)] != 0.0f;
    }
    if (!any) continue;
    CommodityAmounts column;
    column.code = c;
    column.amounts.reserve(static_cast<std::size_t>(iterations));
    for (int k = 0; k < iterations; ++k) {
      column.amounts.push_back(records[static_cast<std::size_t>(kFields * k + c - 1)]);
    }
    listed.push_back(std::move(column));
  }
  return listed;
}

}  // namespace record
