/*
 * Turns the text of a data file into the list of usable deposits. The first line is examined on
 * its own and skipped if it is a header; the records are then read field by field, given a
 * presence mask and filtered by the keep rule. The first bad field ends the read with a one-line
 * refusal.
 */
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

bool FirstLineIsHeader(std::string_view contents, int nvar) {
  using Status = common::FieldReader::Status;
  // Cutting the line out first keeps the field loop from running on into the second line.
  const std::string_view line = contents.substr(0, contents.find_first_of("\r\n"));
  common::FieldReader reader(line);
  std::string deposit_name;
  if (reader.ReadText(deposit_name) != Status::kOk) return false;
  int fields = 0;
  for (; fields < nvar && !reader.AtEnd(); ++fields) {
    float value = 0.0f;
    const Status status = reader.ReadReal(value);
    // A value too large is still a number: the record is refused for it.
    const bool number =
        status == Status::kOverflow || (status == Status::kOk && !reader.last_field().empty());
    if (number) return false;
  }
  // A name alone gives 0 fields and is no header, as its record may continue on the next line.
  return fields > 0;
}

bool ParseDataFile(std::string_view name, std::string_view contents, int nvar,
                   std::vector<Deposit>& kept, std::string* err, bool* header) {
  using Status = common::FieldReader::Status;
  const std::string file(name);
  common::FieldReader reader(contents);
  const bool skip_first = FirstLineIsHeader(contents, nvar);
  if (header != nullptr) *header = skip_first;
  if (skip_first) {
    std::string rest;
    reader.ReadLine(rest);
  }
  std::vector<Deposit> rows;
  while (!reader.AtEnd()) {
    std::string deposit_name;
    if (reader.ReadText(deposit_name) != Status::kOk) {
      *err = file + ": ENDS EARLY";
      return false;
    }
    Deposit row;
    for (int v = 0; v < nvar; ++v) {
      const Status status = reader.ReadReal(row.value[v]);
      if (status == Status::kPastEnd) {
        *err = file + ": ENDS EARLY";
        return false;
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
    row.mask = PresenceMask(row.value);
    // A tonnage of 1 or more already sets bit 0, so a mask above 1 means some grade is present.
    // The tonnage needs its own test: 0.5 with a first grade of 2 has mask 3.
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
  // The caller's list is replaced only here, so a refusal leaves it as it was.
  kept = std::move(rows);
  return true;
}

}  // namespace prep
