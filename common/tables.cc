/*
 * Holds the commodity names as a compile-time table and builds the two numeric tables on first
 * use. Callers get views and references into storage that lasts for the whole run, so they have
 * nothing to free. Commodity numbers count from 1, while the arrays behind them count from 0.
 */
#include "common/tables.h"

namespace common {
namespace {

// The names in rows of four, as the table is usually read.
// clang-format off
constexpr std::array<std::string_view, kCommodities> kNames = {
    "CHROMIUM",    "COPPER",       "MOLYBDENUM",         "GOLD",
    "IRON",        "TUNGSTEN",     "ZINC",               "SILVER",
    "LEAD",        "NICKEL",       "ASBESTOS",           "MANGANESE",
    "BARITE",      "MERCURY",      "PLATINUM",           "PHOSPHORUS",
    "COBALT",      "TIN",          "TONNES",             "THORIUM",
    "R.E. OXIDE",  "FLUORINE",     "ANTIMONY",           "URANIUM",
    "PALLADIUM",   "SILICON",      "CALCIUM",            "ALUMINUM",
    "RUTILE",      "ILMENITE",     "LEUCOXENE",          "ZIRCON",
    "MONAZITE REO", "GYPSUM",      "NIOBIUM",            "IRIDIUM",
    "BORON",       "AMORPHOUS GRAPHITE", "DISSEMINATED FLAKE GRAPHITE", "RHODIUM",
    "RUTHENIUM",   "42NA",         "43NA",               "44NA",
    "45NA",        "46NA"};
// clang-format on

std::array<float, kGridPoints> MakeGrid() {
  std::array<float, kGridPoints> grid{};
  const float step = 0.04f;
  for (int i = 0; i < kGridPoints; ++i) {
    // The product is formed in double and rounded to float once. For i = 25 it is about
    // 0.99999998, which rounds to exactly 1.0f.
    grid[i] = static_cast<float>(static_cast<double>(i) * static_cast<double>(step));
  }
  return grid;
}

}  // namespace

std::string_view CommodityName(int index, CommoditySpelling spelling) {
  // The range check must come before the subscript: 0 would read entry -1, and 47 would read entry
  // 46, one past the end.
  if (index < 1 || index > kCommodities) return {};
  if (index == 2 && spelling == CommoditySpelling::kPrep) return "COPPER'";
  return kNames[index - 1];
}

const std::array<float, kGridPoints>& ProbabilityGrid() {
  static const std::array<float, kGridPoints> grid = MakeGrid();
  return grid;
}

const std::array<float, kQuantileLevels>& QuantileLevels() {
  static const std::array<float, kQuantileLevels> levels = {0.9f,   0.5f,   0.1f,    0.05f,  0.01f,
                                                            0.005f, 0.001f, 0.0005f, 0.0001f};
  return levels;
}

}  // namespace common
