#pragma once
// The replayed deposits as CSV (RFC 4180: CRLF line ends, a field quoted
// when it holds a comma, a quote or a line end):
//   area,run,iteration,deposit,ore_tonnage,<one column per commodity>
// one row per deposit, in run, iteration and deposit order (iterations and
// deposits counted from 1). The commodity
// columns are those of every run replayed, in commodity-code order, headed
// by the commodity's name; a row fills its run's commodities with the
// contained amount (variables of one commodity added in variable order, in
// 4-byte arithmetic) and leaves the others empty. Amounts are the shortest
// decimal text that reads back as the same float.
//
// Screened (with a scenario), a deposit has one row per price factor, in the
// scenario's order, each followed by
//   price_factor,depth_m,method,mill,capacity_tpd,life_years,capital,
//   operating_per_year,revenue_per_year,npv,economic,extrapolated,no_ore
// (money in the scenario's currency of its money year; numbers the shortest
// decimal text that reads back as the same double, so the chain can be
// recomputed from the row; true/false for the verdicts; method and mill
// empty for a deposit without ore).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "econ/screening.h"
#include "engine/simulation.h"

namespace econ {

class DepositsCsv : public engine::DepositVisitor {
 public:
  /// `codes` are the commodity columns, in order; `screened` adds the
  /// screening columns, and a deposit's rows are then written by Screened.
  explicit DepositsCsv(std::vector<int> codes, bool screened = false);

  /// Stages the file at `path` and writes the header. false with `err`.
  bool Create(const std::string& path, std::string* err);
  /// The deposits that follow are those of run `run_id` of area `short_name`,
  /// whose variables 2..NVAR go to the commodities `variable_codes`.
  void BeginRun(const std::string& short_name, int run_id, std::vector<int> variable_codes);
  void Visit(int iteration, int deposit, float ore_tonnage,
             std::span<const float> contained) override;
  /// One row of the deposit last visited, under price factor `factor`.
  void Screened(double factor, double depth_m, const DepositResult& result);
  /// Writes what is buffered, syncs and renames the file into place. false
  /// with `err` ("<path>: DISK FULL").
  bool Commit(std::string* err);
  std::int64_t rows() const { return rows_; }
  /// The deposits visited (the rows without screening).
  std::int64_t deposits() const { return deposits_; }

 private:
  void Flush();

  std::vector<int> codes_;
  bool screened_ = false;
  std::string deposit_;         ///< screened: the columns of the deposit last visited
  std::vector<int> column_of_;  ///< per variable 2..NVAR of the run: its column
  std::string prefix_;          ///< "area,run,"
  std::string buffer_;
  std::vector<float> row_;
  std::vector<bool> filled_;
  common::StagedFile file_;
  std::string name_;
  bool failed_ = false;
  std::int64_t rows_ = 0;
  std::int64_t deposits_ = 0;
};

/// The shortest text that reads back as `value`.
std::string FloatText(float value);

}  // namespace econ
