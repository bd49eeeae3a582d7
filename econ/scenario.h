#pragma once
// An economic scenario: the user's dated costs, prices and depths under which
// kestone screens every simulated deposit (docs/economic.md has the grammar
// with every key, type, unit and default, and the chain of econ/screening.h).
// Nothing of it is built into the program: costs compiled into a program go
// out of date within a few years, and then its answers are wrong without a
// sign.
//
// A scenario is a TOML file, read whole and checked before anything runs.
// Every problem is one line "FILE:LINE:COLUMN: message" at the key or value it
// concerns (a missing key at its table's header, or at 1:1 for the top
// level); all problems are listed, in the order of their places.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace econ {

/// Units of a price and its charge.
enum class PriceUnit { kMetricTon, kPound, kTroyOunce };

/// Metric tons per unit: 1 lb = 0.45359237 kg, 1 troy oz = 31.1034768 g.
double TonsPerUnit(PriceUnit unit);

struct Price {
  int commodity = 0;        ///< commodity code, 1 to 46
  std::vector<int> models;  ///< the models it is for; empty: every other model
  double price = 0;         ///< currency of the money year per unit
  PriceUnit unit = PriceUnit::kMetricTon;
  double recovery = 0;  ///< of the contained metal, 0 to 1
  double payable = 0;   ///< of the recovered metal, 0 to 1
  double charge = 0;    ///< treatment, refining, freight per payable unit
  std::string basis;    ///< e.g. "2024 annual average, nominal"
};

/// The unit of X in a cost equation.
enum class CapacityUnit { kMetricTonsPerDay, kShortTonsPerDay };

/// Metric tons per short ton.
inline constexpr double kMetricTonsPerShortTon = 0.90718474;

/// Y = a X^b: a capital cost (currency of `base_year`) or an operating cost
/// (currency of `base_year` per ton of ore in the unit of X: per short ton
/// when X is in short tons per day).
struct CostEquation {
  double a = 0;
  double b = 0;
  CapacityUnit unit = CapacityUnit::kShortTonsPerDay;
  int base_year = 0;
  std::optional<double> min_x, max_x;  ///< the range of X the fit rests on
  std::string source;
};

/// A mine method or a mill: its capital and operating equations.
struct Facility {
  std::string name;
  CostEquation capital, operating;
};

struct DepthClass {
  double from_m = 0, to_m = 0, probability = 0;
};

/// A fixed extra capital cost (a road, a power line): cost per km times km.
struct Extra {
  std::string name;
  double cost_per_km = 0, km = 0;
  int base_year = 0;
};

struct Scenario {
  std::string file;  ///< the name as given, the first field of its messages
  std::string name, currency;
  int money_year = 0;
  double discount_rate = 0;  ///< 0 to 1
  double hurdle = 0;         ///< economic when NPV > hurdle
  std::uint64_t seed = 0;    ///< of the depth draws
  std::vector<double> price_factors = {1.0};
  int development_years = 0;
  double royalty = 0;                                    ///< [0, 1), of the net smelter return
  double tax_rate = 0;                                   ///< [0, 1)
  std::map<int, double> capital_index, operating_index;  ///< by year
  std::vector<Price> prices;                             ///< by commodity code
  std::vector<DepthClass> depths;
  /// Every [facility.NAME] table: mine methods and mills, by name.
  std::map<std::string, Facility> facilities;
  // The mine: an open pit to a top depth of open_pit_max_depth_m (the small
  // one below large_pit_min_tpd of capacity, the large one from it), the
  // underground method below; each names a facility.
  double open_pit_max_depth_m = 0;
  double large_pit_min_tpd = 0;
  std::string small_open_pit, large_open_pit, underground;
  std::string default_mill;
  std::map<int, std::string> mill_of_model;  ///< model number -> facility
  // capacity_tpd = a T^b, clamped to [min_tpd, max_tpd].
  double capacity_a = 0, capacity_b = 0, min_tpd = 0, max_tpd = 0, days_per_year = 0;
  std::vector<Extra> extras;

  /// The price of `commodity` for deposits of `model`: the entry that names
  /// the model, else the one that names none; nullptr when there is neither
  /// (a commodity without a price earns nothing).
  const Price* PriceOf(int commodity, int model) const;
  /// The mill of model `model`.
  const Facility& MillOf(int model) const;
  /// The mine method of a deposit whose top lies at `depth_m`, mined at `tpd`.
  const Facility& MineOf(double depth_m, double tpd) const;
  /// index[money_year] / index[year] of `index` (years checked when read).
  double Escalation(const std::map<int, double>& index, int year) const;
};

/// Reads the scenario text `contents` of the file `file`. false with every
/// problem in `problems`.
bool ParseScenario(const std::string& file, std::string_view contents, Scenario* scenario,
                   std::vector<std::string>* problems);

}  // namespace econ
