#pragma once
// Constant tables shared by both programs: the commodity table, the
// probability grid and the deposit-count quantile levels.
// Arrays are indexed from 0 here; index i holds entry i + 1 of the tables.

#include <array>
#include <string_view>

namespace common {

inline constexpr int kCommodities = 46;
inline constexpr int kTonnesCommodity = 19;  // the ore-tonnage slot
inline constexpr int kGridPoints = 26;
inline constexpr int kQuantileLevels = 9;
inline constexpr int kReportSteps = 20;
inline constexpr int kRecordLength = 184;

enum class CommoditySpelling { kAssess, kPrep };  // gtprep spells entry 2 "COPPER'"

/// Name of commodity `index` (1 to 46); empty for an index outside that range.
std::string_view CommodityName(int index, CommoditySpelling spelling = CommoditySpelling::kAssess);

/// The probability grid: entry i (0-based) is float(i * 0.04f) rounded to a
/// float; entry 0 is 0 and entry 25 exactly 1.
const std::array<float, kGridPoints>& ProbabilityGrid();

/// 0.9, 0.5, 0.1, 0.05, 0.01, 0.005, 0.001, 0.0005, 0.0001 as floats.
const std::array<float, kQuantileLevels>& QuantileLevels();

}  // namespace common
