/*
 * Reads CSV in three steps: text into lines, a line into fields, and the records after the header
 * into maps keyed by its names. Lines are cut before quotes are looked at, so a line end inside
 * quotes would split the record.
 */
#include "tests/support/csv_records.h"

#include <gtest/gtest.h>

#include <sstream>

namespace support {

std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Without this case both quotes would only toggle `quoted`, and "a""b" would give ab instead
    // of a"b.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else if (c != '\r') {
      fields.back() += c;
    }
  }
  return fields;
}

std::vector<std::vector<std::string>> CsvRecords(const std::string& csv) {
  std::vector<std::vector<std::string>> records;
  std::istringstream in(csv);
  for (std::string line; std::getline(in, line);) records.push_back(CsvFields(line));
  return records;
}

std::vector<std::map<std::string, std::string>> CsvRows(const std::string& csv) {
  const std::vector<std::vector<std::string>> records = CsvRecords(csv);
  std::vector<std::map<std::string, std::string>> rows;
  for (std::size_t n = 1; n < records.size(); ++n) {
    const std::vector<std::string>& f = records[n];
    EXPECT_EQ(records[0].size(), f.size()) << "record " << n;
    std::map<std::string, std::string> row;
    // When the counts differ, only the leading columns both records have are filled.
    for (std::size_t i = 0; i < records[0].size() && i < f.size(); ++i) row[records[0][i]] = f[i];
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace support
