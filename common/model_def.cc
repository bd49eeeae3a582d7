/*
 * Reads a model definition in file order into a local copy and hands it over only when every field
 * was good, so a refused file leaves the caller's definition untouched. Number fields go through
 * one helper that separates text that is no number from a file that stops too soon. Commodity
 * codes are stored unchecked here; the range check is a separate call that can start at a later
 * code.
 */
#include "common/model_def.h"

#include <cstdint>
#include <limits>

#include "common/field_reader.h"
#include "common/tables.h"

namespace common {
namespace {

// Whole-number fields are read wide and checked afterwards, so that a message
// can quote the value; a number beyond even that is pinned to the range end.
FieldReader::Status ReadWide(FieldReader& reader, std::int64_t& value) {
  constexpr std::int64_t kLo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kHi = std::numeric_limits<std::int32_t>::max();
  const FieldReader::Status status = reader.ReadWhole(value, kLo, kHi);
  if (status == FieldReader::Status::kOverflow) {
    // The sign of the quoted text picks the end: 99999999999 becomes 2147483647, which the range
    // checks then refuse like other large values.
    value = reader.last_field().find('-') == 0 ? kLo : kHi;
    return FieldReader::Status::kOk;
  }
  return status;
}

}  // namespace

std::string ModelDefinitionName(int model_number) { return std::to_string(model_number) + ".DEF"; }

// `err` must point to a string, as each failure writes to it; success leaves it alone. Anything
// after the last code is not read.
bool ParseModelDefinition(std::string_view name, std::string_view contents, ModelDefinition& def,
                          std::string* err) {
  const std::string file(name);
  const std::string ends_early = file + ": ENDS EARLY";
  FieldReader reader(contents);
  ModelDefinition parsed;
  if (reader.ReadText(parsed.data_file) != FieldReader::Status::kOk ||
      reader.ReadText(parsed.parameter_file) != FieldReader::Status::kOk ||
      reader.ReadText(parsed.title) != FieldReader::Status::kOk) {
    *err = ends_early;
    return false;
  }
  // A whole-number field that is not a number is refused with its place.
  auto read_whole = [&](std::int64_t& value) {
    const FieldReader::Status status = ReadWide(reader, value);
    if (status == FieldReader::Status::kNotANumber) {
      *err = reader.NotANumberLine(file);
      return false;
    }
    if (status != FieldReader::Status::kOk) {
      *err = ends_early;
      return false;
    }
    return true;
  };
  std::int64_t nmet = 0;
  if (!read_whole(nmet)) return false;
  if (nmet < 0 || nmet > 9) {
    *err = file + ": NUMBER OF METALS " + std::to_string(nmet) + " IS OUTSIDE 0 TO 9";
    return false;
  }
  parsed.nmet = static_cast<int>(nmet);
  // nvar() follows from the nmet set just above, so NMET 2 reads three codes and NMET 0 still
  // reads one.
  for (int i = 0; i < parsed.nvar(); ++i) {
    std::int64_t code = 0;
    if (!read_whole(code)) return false;
    parsed.codes.push_back(static_cast<int>(code));
  }
  def = std::move(parsed);
  return true;
}

// A negative `first` starts at the beginning, and one past the last code checks nothing and gives
// true. The 46 in the message is fixed text and has to change together with kCommodities.
bool CheckCommodityCodes(std::string_view name, const ModelDefinition& def, int first,
                         std::string* err) {
  for (std::size_t i = first < 0 ? 0 : static_cast<std::size_t>(first); i < def.codes.size(); ++i) {
    const int code = def.codes[i];
    if (code < 1 || code > kCommodities) {
      *err = std::string(name) + ": COMMODITY CODE " + std::to_string(code) + " IS OUTSIDE 1 TO 46";
      return false;
    }
  }
  return true;
}

}  // namespace common
