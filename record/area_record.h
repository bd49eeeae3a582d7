#pragma once
// The assessment record of one area as plain data: what the SQLite file
// "<short>.db" holds, read whole by the record loader and written change by
// change by the record writer. Nothing here knows SQLite; kestonb fills it
// from its program state and kestonr reads it for its reports.
//
// Texts are the exact bytes as typed or read, UTF-8 or not.
//
// Amounts are the exact 4-byte values of the results records. A commodity is
// listed for a scope (a run, or the area totals) when its amount is non-zero
// in at least one iteration of that scope; it then has every iteration's
// amount, zeros included, in iteration order (index 0 is iteration 1).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace record {

/// The format version kept in PRAGMA user_version.
inline constexpr int kFormatVersion = 3;

/// What a record is of: an area kestonb assessed, or a region that kestonr
/// combined from the records of other areas and regions.
enum class RecordKind { kArea, kRegion };

/// The area's texts and size, as in the area main file.
struct AreaInfo {
  std::string short_name;  ///< as typed
  std::string requester;
  std::string area_name;
  std::string request_date;  ///< "MM-DD-YYYY"
  int iterations = 0;
  std::string created_at;  ///< ISO 8601 local time with offset
  std::string program_version;
  std::string tract_id;  ///< empty unless the area was given one
  RecordKind kind = RecordKind::kArea;

  bool operator==(const AreaInfo&) const = default;
};

/// An area seeded from an independent stretch of the generator's sequence:
/// base advanced by stream * floor((2^31 - 2) / streams) steps.
struct StreamSeed {
  std::int64_t base = 0;
  std::int64_t stream = 0;
  std::int64_t streams = 0;

  bool operator==(const StreamSeed&) const = default;
};

/// One row of a deposit-count table.
struct CountRow {
  int deposits = 0;
  float probability = 0.0f;
  int frequency = 0;

  bool operator==(const CountRow&) const = default;
};

/// Every iteration's amount of one commodity in one scope.
struct CommodityAmounts {
  int code = 0;                ///< 1 to 46
  std::vector<float> amounts;  ///< one per iteration, iteration 1 first

  bool operator==(const CommodityAmounts&) const = default;
};

/// One completed model run of the area.
struct Run {
  int run_id = 0;  ///< 1, 2, ... in the order of the area's runs
  int model = 0;
  std::string model_title;
  std::string definition_sha256;  ///< lower-case hex of the file's bytes as read
  std::string parameter_file;     ///< the parameter file's name as opened
  std::string parameter_sha256;
  std::string tntable_sha256;
  std::vector<int> quantiles;   ///< the counts answered, 3, 5 or 9 of them
  std::optional<float> p0;      ///< empty when the default was taken
  std::int32_t seed_state = 0;  ///< generator state before the run's first draw
  std::int32_t end_state = 0;   ///< after its last draw
  std::int64_t draws = 0;       ///< uniform deviates the run took
  float total_deposits = 0.0f;
  std::string started_at;
  std::string finished_at;
  std::string printout;                   ///< the model printout's file name
  std::optional<std::string> added_at;    ///< empty until option 4 adds the run
  std::vector<CountRow> counts;           ///< every count 0 to the run's last quantile
  std::vector<CommodityAmounts> amounts;  ///< in commodity-code order

  bool operator==(const Run&) const = default;
};

/// What a resumed program needs besides the runs and the totals.
struct ResumeState {
  std::int32_t generator = 0;          ///< state after the last committed change
  int last_model = 0;                  ///< model number of the last completed run; 0 before any
  std::optional<int> pending_run;      ///< run_id of a completed run not yet added
  std::string totals_sha256;           ///< of the totals file last written
  std::string totals_printout_sha256;  ///< empty before the first addition
  std::string model_printout_sha256;   ///< of the last run's printout
  /// SHA-256 of a new totals file written under a temporary name and recorded
  /// before its rename; empty when no rename is outstanding.
  std::string staged_totals_sha256;
  std::optional<StreamSeed> stream;
  /// Set while a plan runs the area without syncing each step to disk, from
  /// the area's first change of the plan to the plan's end point.
  bool unsynced_plan = false;
  /// With the mark: the boot id of the system that set it (common/boot_id.h),
  /// empty when that system told none; a later boot means the unsynced steps
  /// may be lost. Empty without the mark.
  std::string unsynced_boot;

  bool operator==(const ResumeState&) const = default;
};

/// An input file a run read (definition, parameter file, TNTABLE.DAT), kept
/// whole under the digest that the run rows name.
struct InputFile {
  std::string sha256;  ///< lower-case hex of `bytes`
  std::string bytes;

  bool operator==(const InputFile&) const = default;
};

/// The economic results of one scope (a run, or the totals of the added
/// runs) under one price factor, iteration 1 first in every list.
struct EconomicScope {
  int run_id = 0;             ///< the run; 0 for the totals of the added runs
  double price_factor = 1.0;  ///< as the scenario lists it
  /// Economic contained amounts, 4-byte sums in deposit order; a commodity is
  /// listed when its amount is non-zero in at least one iteration.
  std::vector<CommodityAmounts> amounts;
  std::vector<std::int32_t> deposits, economic_deposits, extrapolated, no_ore;
  std::vector<double> npv_sum;  ///< of the economic deposits, money-year currency

  bool operator==(const EconomicScope&) const = default;
};

/// A commodity's price as the scenario gave it, for the reports' basis.
struct EconomicPrice {
  int commodity = 0;
  std::vector<int> models;  ///< the models it is for; empty: every other model
  double price = 0;
  std::string unit;  ///< as the scenario names it
  double recovery = 0, payable = 0, charge = 0;
  std::string basis;  ///< free text, e.g. "2024 annual average, nominal"

  bool operator==(const EconomicPrice&) const = default;
};

/// One screening of the area under one scenario by kestone. Screening again
/// under the same scenario name replaces it.
struct EconomicScenario {
  std::string name;
  std::string text;             ///< the scenario file's bytes
  std::string sha256;           ///< of `text`
  std::string program_version;  ///< of the screening program
  std::string screened_at;
  /// resume_state.totals_sha256 when screened: the totals scope is of those
  /// totals, and stale once another addition changed them.
  std::string totals_sha256;
  std::string currency;
  int money_year = 0;
  double discount_rate = 0, hurdle = 0;
  std::vector<std::pair<int, double>> capital_index, operating_index;  ///< (year, value)
  std::vector<EconomicPrice> prices;
  std::vector<int> unpriced;  ///< commodities of the area's runs without a price
  std::vector<double> price_factors;
  /// Per price factor in the scenario's order, each the runs by run_id, then
  /// the totals (run_id 0) when any run is added.
  std::vector<EconomicScope> scopes;

  bool operator==(const EconomicScenario&) const = default;
};

/// A record a region was combined from, or an area it covers: its identity
/// (short name and start time), the tract id it was given and, for a member,
/// its kind and the digest of its totals (see record/totals_digest.h).
struct RegionPart {
  std::string short_name;
  std::string created_at;
  std::string tract_id;
  RecordKind kind = RecordKind::kArea;  ///< members only; a leaf is an area
  std::string totals_sha256;            ///< members only
  int member = 0;  ///< leaves only: the position of the member that covers it, 1 first

  bool operator==(const RegionPart&) const = default;
};

/// The whole record of one area.
struct AreaRecord {
  AreaInfo area;
  std::vector<Run> runs;                 ///< by run_id
  std::vector<CommodityAmounts> totals;  ///< the totals file after the latest addition
  std::vector<CountRow> area_counts;     ///< counts whose probability or frequency is not 0
  ResumeState state;
  std::vector<std::string> warnings;  ///< e.g. a stream overrun, in order
  /// Each distinct input file of the runs once, by digest; runs of a record
  /// made before inputs were kept have none.
  std::vector<InputFile> inputs;
  /// Economic screenings by scenario name; none until kestone writes one.
  std::vector<EconomicScenario> economics;
  /// A region's members in the order their totals were summed, and the areas
  /// they cover, member by member; empty for an area.
  std::vector<RegionPart> members;
  std::vector<RegionPart> leaves;

  bool operator==(const AreaRecord&) const = default;
};

}  // namespace record
