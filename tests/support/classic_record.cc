/*
 * Builds an area record from classic files in one folder. Each file is read whole; the main file
 * is cut into lines for the texts, while the totals and scratch files are decoded into rows per
 * iteration and then turned into columns per commodity. Problems are reported as non-fatal test
 * failures, so a record still comes back, with blank texts or no amounts where input was lacking.
 */
#include "tests/support/classic_record.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/mbf_reference.h"

namespace support {
namespace {

std::string ReadFile(const std::string& path) {
  std::string bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
  } else {
    ADD_FAILURE() << "cannot read " << path;
  }
  return bytes;
}

// Commodities in code order with every iteration's amount, those zero in
// every iteration left out.
std::vector<record::CommodityAmounts> Columns(const std::vector<std::vector<float>>& records) {
  std::vector<record::CommodityAmounts> columns;
  for (int c = 0; c < 46; ++c) {
    // The code is the column index plus one: index 18 holds commodity 19.
    record::CommodityAmounts column{c + 1, {}};
    bool any = false;
    for (const std::vector<float>& r : records) {
      column.amounts.push_back(r[c]);
      any = any || r[c] != 0.0f;
    }
    if (any) columns.push_back(std::move(column));
  }
  return columns;
}

}  // namespace

std::vector<std::vector<float>> ResultsRecords(const std::string& bytes, int iterations) {
  std::vector<std::vector<float>> records;
  // Record 0 is skipped below, so 137 iterations need 138 records of 184 bytes, 25392 in all.
  // Bytes beyond that are ignored.
  if (bytes.size() < 184u * (iterations + 1)) {
    ADD_FAILURE() << "a results file of " << bytes.size() << " bytes for " << iterations
                  << " iterations";
    return records;
  }
  for (int k = 1; k <= iterations; ++k) {
    std::vector<float> r;
    // 46 fields of 4 bytes make the 184. Iteration 1, commodity 19 (c = 18) is read at 184 + 72 =
    // 256.
    for (int c = 0; c < 46; ++c) r.push_back(MbfField(bytes, 184u * k + 4u * c));
    records.push_back(std::move(r));
  }
  return records;
}

record::AreaRecord ClassicRecord(const std::string& dir, const std::string& short_name,
                                 int iterations, const std::vector<ClassicRun>& runs) {
  record::AreaRecord r;
  r.area.short_name = short_name;
  r.area.iterations = iterations;
  const std::string main = ReadFile(dir + "/" + short_name);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < main.size();) {
    const std::size_t end = main.find("\r\n", at);
    // Text after the last CRLF is dropped.
    if (end == std::string::npos) break;
    lines.push_back(main.substr(at, end - at));
    at = end + 2;
  }
  EXPECT_EQ(3u, lines.size()) << "main file " << short_name;
  // The check above does not stop the function, so this keeps the three indexings below in bounds.
  lines.resize(3);
  r.area.requester = lines[0];
  r.area.area_name = lines[1];
  r.area.request_date = lines[2];

  for (std::size_t i = 0; i < runs.size(); ++i) {
    const ClassicRun& c = runs[i];
    record::Run run;
    run.run_id = static_cast<int>(i) + 1;
    run.model = c.model;
    run.quantiles = c.quantiles;
    // A negative p0 leaves the run's own default in place.
    if (c.p0 >= 0) run.p0 = c.p0;
    run.seed_state = c.seed;
    if (c.added) run.added_at = "added";
    run.amounts = Columns(ResultsRecords(ReadFile(dir + "/" + c.scratch_file), iterations));
    r.runs.push_back(std::move(run));
  }
  r.totals = Columns(ResultsRecords(ReadFile(dir + "/" + short_name + ".TOT"), iterations));
  return r;
}

}  // namespace support
