/*
 * Builds the deposit table as text in memory and hands it to a staged file in pieces of about a
 * mebibyte. The order is Create, then BeginRun before a run's deposits, then Visit per deposit,
 * and Commit last. Without screening Visit completes the row itself; with it, Visit only keeps the
 * deposit's columns, and each later Screened call puts them in front of one price factor's
 * results. A failed write is remembered and reported by Commit.
 */
#include "econ/deposits_csv.h"

#include <algorithm>
#include <charconv>

#include "common/csv_field.h"
#include "common/tables.h"

namespace econ {
namespace {

constexpr std::size_t kFlushBytes = 1 << 20;

// The float overload matters: 0.1f gives 0.1 here, but widened to double it would give
// 0.10000000149011612.
void AppendFloat(std::string& out, float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  out.append(text, end);
}

void AppendDouble(std::string& out, double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  out.append(text, end);
}

const char* Bool(bool value) { return value ? "true" : "false"; }

}  // namespace

std::string FloatText(float value) {
  std::string text;
  AppendFloat(text, value);
  return text;
}

DepositsCsv::DepositsCsv(std::vector<int> codes, bool screened)
    : codes_(std::move(codes)), screened_(screened) {
  row_.resize(codes_.size());
  filled_.resize(codes_.size());
}

bool DepositsCsv::Create(const std::string& path, std::string* err) {
  name_ = path;
  if (!file_.Create(path)) {
    *err = path + ": " + file_.cause();
    return false;
  }
  buffer_ = "area,run,iteration,deposit,ore_tonnage";
  for (int code : codes_) buffer_ += "," + common::CsvQuoted(common::CommodityName(code));
  if (screened_) {
    buffer_ +=
        ",price_factor,depth_m,method,mill,capacity_tpd,life_years,capital,operating_per_year,"
        "revenue_per_year,npv,economic,extrapolated,no_ore";
  }
  buffer_ += "\r\n";
  return true;
}

void DepositsCsv::BeginRun(const std::string& short_name, int run_id,
                           std::vector<int> variable_codes) {
  prefix_ = common::CsvQuoted(short_name) + "," + std::to_string(run_id) + ",";
  column_of_.clear();
  for (int code : variable_codes) {
    // A code without a column gives codes_.size(), one past the last column, which Visit skips.
    const auto at = std::find(codes_.begin(), codes_.end(), code);
    column_of_.push_back(static_cast<int>(at - codes_.begin()));
  }
}

void DepositsCsv::Visit(int iteration, int deposit, float ore_tonnage,
                        std::span<const float> contained) {
  // row_ and filled_ are reused between deposits, so both are cleared first; filled_ tells a
  // contained amount of zero, written as 0, from a commodity the run lacks, left empty.
  std::fill(row_.begin(), row_.end(), 0.0f);
  std::fill(filled_.begin(), filled_.end(), false);
  for (std::size_t m = 0; m < contained.size() && m < column_of_.size(); ++m) {
    const auto col = static_cast<std::size_t>(column_of_[m]);
    if (col >= row_.size()) continue;
    // Kept in float: 16777216 + 1 + 1 stays 16777216, where a double sum would give 16777218.
    row_[col] = row_[col] + contained[m];
    filled_[col] = true;
  }
  std::string& out = screened_ ? deposit_ : buffer_;
  if (screened_) deposit_.clear();
  out += prefix_;
  out += std::to_string(iteration);
  out += ',';
  out += std::to_string(deposit + 1);
  out += ',';
  AppendFloat(out, ore_tonnage);
  for (std::size_t c = 0; c < row_.size(); ++c) {
    out += ',';
    if (filled_[c]) AppendFloat(out, row_[c]);
  }
  ++deposits_;
  if (screened_) return;
  buffer_ += "\r\n";
  ++rows_;
  if (buffer_.size() >= kFlushBytes) Flush();
}

void DepositsCsv::Screened(double factor, double depth_m, const DepositResult& r) {
  buffer_ += deposit_;
  for (double value : {factor, depth_m}) {
    buffer_ += ',';
    AppendDouble(buffer_, value);
  }
  buffer_ += ',' + common::CsvQuoted(r.method) + ',' + common::CsvQuoted(r.mill);
  for (double value : {r.capacity_tpd, r.life_years, r.capital, r.operating, r.revenue, r.npv}) {
    buffer_ += ',';
    AppendDouble(buffer_, value);
  }
  for (bool value : {r.economic, r.extrapolated, r.no_ore}) {
    buffer_ += ',';
    buffer_ += Bool(value);
  }
  buffer_ += "\r\n";
  ++rows_;
  if (buffer_.size() >= kFlushBytes) Flush();
}

void DepositsCsv::Flush() {
  // After one failure later buffers are dropped rather than appended, so no later piece follows a
  // gap.
  if (!failed_ && !file_.Append(buffer_)) failed_ = true;
  buffer_.clear();
}

bool DepositsCsv::Commit(std::string* err) {
  Flush();
  // The chain stops at the first step that fails, and the cause is read before the staged file is
  // abandoned.
  if (failed_ || !file_.Finish() || !file_.Commit()) {
    *err = name_ + ": " + file_.cause();
    file_.Abandon();
    return false;
  }
  return true;
}

}  // namespace econ
