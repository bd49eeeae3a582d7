#pragma once
// The program-wide state of one gtprep run: plain tables of fixed capacity,
// owned by Run() and filled phase by phase (definition, data and suites, mean
// products, quantile tables, factors).
//
// Indexes here count from 0: variable slot v holds variable v + 1 (slot 0 is
// the ore tonnage), grid point p holds cumulative probability p * 0.04.

#include <array>
#include <string>
#include <vector>

#include "common/model_def.h"
#include "common/model_param_file.h"
#include "common/normal_table.h"
#include "common/tables.h"

namespace prep {

using common::kMaxSuites;
using common::kMaxVariables;
inline constexpr int kGrid = common::kGridPoints;  // 26

/// One variable's values at the 26 points of the probability grid.
using QuantileTable = std::array<float, kGrid>;
/// A 10 x 10 matrix, [row][column].
using Matrix = std::array<std::array<float, kMaxVariables>, kMaxVariables>;

/// A kept deposit: its values (slots beyond NVAR stay 0) and presence mask.
struct Deposit {
  std::array<float, kMaxVariables> value{};
  int mask = 0;
};

/// A run of ordered deposits with one mask: rows first..last (inclusive).
struct Suite {
  int first = 0;
  int last = 0;
  int mask = 0;
  float proportion = 0.0f;
  int size() const { return last - first + 1; }
};

struct PrepState {
  // Start-up and dialogue.
  common::NormalTable normal;
  int model_number = 0;
  std::string report_name;
  std::string definition_name;
  common::ModelDefinition def;
  float start_time = 0.0f;  ///< seconds since midnight, with hundredths

  // Data and suites, in suite order.
  /// Line 1 of the data file was skipped as a header (said on standard error).
  bool data_header = false;
  std::vector<Deposit> deposits;
  std::vector<Suite> suites;
  /// mean_products[s][j][k]: mean over the suite of value(k) * value(j).
  std::vector<Matrix> mean_products;
  /// quantiles[s][v]: the table of slot v in suite s.
  std::vector<std::array<QuantileTable, kMaxVariables>> quantiles;
  /// factors[s]: the lower-triangular Cholesky factor of suite s.
  std::vector<Matrix> factors;

  /// Report lines after the header: "EMPDIST ERROR: " lines, then
  /// "INCONSISTENT CORRELATIONS" lines, in the order they arose.
  std::vector<std::string> messages;

  int nvar() const { return def.nvar(); }
  int nsuite() const { return static_cast<int>(suites.size()); }
};

}  // namespace prep
