/*
 * Parses the normal table in one pass, counting every number and filling a local table, and only
 * then checks the count, the range and the order of the columns. The caller's table is written
 * after all checks pass, so a refusal leaves it as it was. Loading from a directory gets the
 * file's text first and hands it to the same parser.
 */
#include "common/normal_table.h"

#include "common/field_reader.h"
#include "common/file_open.h"

namespace common {

bool ParseNormalTable(std::string_view name, std::string_view contents, NormalTable& table,
                      std::string* err) {
  const std::string file(name);
  // Blanks and line ends after the last number are not fields.
  std::size_t end = contents.size();
  while (end > 0 && (contents[end - 1] == ' ' || contents[end - 1] == '\r' ||
                     contents[end - 1] == '\n' || contents[end - 1] == '\t')) {
    --end;
  }
  if (end == 0) {
    *err = file + ": FILE IS EMPTY";
    return false;
  }
  FieldReader reader(contents.substr(0, end));
  NormalTable parsed;
  int count = 0;
  while (!reader.AtEnd()) {
    float value = 0.0f;
    const FieldReader::Status status = reader.ReadReal(value);
    ++count;
    // Unlike the data files, the table has no empty fields.
    if (status == FieldReader::Status::kNotANumber || reader.last_field().empty()) {
      *err = reader.NotANumberLine(file);
      return false;
    }
    if (status == FieldReader::Status::kOverflow) {
      *err = file + ": VALUE " + std::string(reader.last_field()) + " IS TOO LARGE";
      return false;
    }
    // Field 1 goes to p[0], field 2 to z[0] and field 202 to z[100]. Later fields are counted for
    // the message but not stored, as the arrays end there.
    if (count <= 2 * kNormalRows) {
      const int row = (count - 1) / 2;
      ((count - 1) % 2 == 0 ? parsed.p : parsed.z)[row] = value;
    }
  }
  // Must come before the row count: 203 values would halve to 101 and read "101 ROWS, 101 NEEDED".
  if (count % 2 != 0) {
    *err = file + ": ODD NUMBER OF VALUES (" + std::to_string(count) + "), PAIRS NEEDED";
    return false;
  }
  if (count != 2 * kNormalRows) {
    *err = file + ": " + std::to_string(count / 2) + " ROWS, 101 NEEDED";
    return false;
  }
  for (int r = 0; r < kNormalRows; ++r) {
    const std::string row = std::to_string(r + 1);
    if (!(parsed.p[r] > 0.0f && parsed.p[r] < 1.0f)) {
      *err = file + ": PROBABILITY OF ROW " + row + " IS NOT BETWEEN 0 AND 1";
      return false;
    }
    // Compared as floats, so 0.5 followed by 0.50000001 is refused as equal.
    if (r > 0 && !(parsed.p[r] > parsed.p[r - 1])) {
      *err = file + ": PROBABILITIES DO NOT ASCEND AT ROW " + row;
      return false;
    }
    if (r > 0 && !(parsed.z[r] > parsed.z[r - 1])) {
      *err = file + ": NORMAL VALUES DO NOT ASCEND AT ROW " + row;
      return false;
    }
  }
  table = parsed;
  return true;
}

bool LoadNormalTable(const std::string& dir, NormalTable& table, std::string* err) {
  std::string contents;
  if (ReadWholeFile(dir, kNormalTableName, contents, err) != OpenStatus::kOk) return false;
  return ParseNormalTable(kNormalTableName, contents, table, err);
}

}  // namespace common
