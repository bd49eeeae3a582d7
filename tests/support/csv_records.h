#pragma once
// CSV as the tests read the programs' CSV files back (RFC 4180, without
// line ends inside fields): an independent reader, not the writers' code.

#include <map>
#include <string>
#include <vector>

namespace support {

/// The fields of one record; "" inside quotes is one quote.
std::vector<std::string> CsvFields(const std::string& line);

/// Every record, the header first.
std::vector<std::vector<std::string>> CsvRecords(const std::string& csv);

/// The records after the header, each as a map from the header's names.
/// A record with another number of fields than the header fails the test.
std::vector<std::map<std::string, std::string>> CsvRows(const std::string& csv);

}  // namespace support
