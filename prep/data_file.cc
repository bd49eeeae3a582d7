#include "prep/data_file.h"

#include "common/field_reader.h"
#include "common/limits.h"

namespace prep {

std::string TooLargeLine(std::string_view name, std::string_view value) {
  return std::string(name) + ": VALUE " + std::string(value) + " IS TOO LARGE";
}

int PresenceMask(const std::array<float, kMaxVariables>& value) {
  int mask = 0;
  for (int v = 0; v < kMaxVariables; ++v) {
    if (value[v] > 0.0f) mask += 1 << v;
  }
  return mask;
}

bool ParseDataFile(std::string_view name, std::string_view contents, int nvar,
                   std::vector<Deposit>& kept, std::string* err) {
  using Status = common::FieldReader::Status;
  const std::string file(name);
  common::FieldReader reader(contents);
  std::vector<Deposit> rows;
  for (bool first = true; !reader.AtEnd(); first = false) {
    std::string deposit_name;
    if (reader.ReadText(deposit_name) != Status::kOk) {
      *err = file + ": ENDS EARLY";
      return false;
    }
    Deposit row;
    bool header = false;
    for (int v = 0; v < nvar && !header; ++v) {
      const Status status = reader.ReadReal(row.value[v]);
      if (status == Status::kPastEnd) {
        *err = file + ": ENDS EARLY";
        return false;
      }
      if (status == Status::kNotANumber && first && v == 0) {
        // A header row: the rest of its line goes unread.
        std::string rest;
        if (reader.line() == reader.last_line()) reader.ReadLine(rest);
        header = true;
        continue;
      }
      if (status == Status::kNotANumber) {
        *err = reader.NotANumberLine(file);
        return false;
      }
      if (status == Status::kOverflow) {
        *err = TooLargeLine(file, reader.last_field());
        return false;
      }
    }
    if (header) continue;
    row.mask = PresenceMask(row.value);
    if (row.value[0] >= 1.0f && row.mask > 1) {
      if (static_cast<int>(rows.size()) == common::kMaxKeptDeposits) {
        *err = file + ": MORE THAN 500 DEPOSITS KEPT";
        return false;
      }
      rows.push_back(row);
    }
  }
  if (rows.empty()) {
    *err = file + ": NO DEPOSIT KEPT";
    return false;
  }
  kept = std::move(rows);
  return true;
}

}  // namespace prep
