#pragma once
// The grade-tonnage data file: one record per known deposit, read field by
// field (a record may span lines):
//   deposit name (text, not used), tonnage, then NMET grades in percent.
// A value of 0 or less means the commodity is absent. There is no count;
// records are read to the end of the file. An empty numeric field reads as 0;
// any other field that is not wholly a number is refused ("GT.DAT: LINE 3,
// FIELD 2 IS NOT A NUMBER: "17O0000""), except in the first record: when its
// tonnage field is not a number, the rest of that line is a header and is
// skipped ("NAME,TONNAGE,CU,AU" exported from a spreadsheet).
//
// Keep rule: tonnage at least 1.0 and presence mask above 1 (some grade
// above 0). The mask is the sum of 2^v over the slots v whose value is above 0.

#include <string>
#include <string_view>
#include <vector>

#include "prep/prep_state.h"

namespace prep {

/// "<name>: VALUE v IS TOO LARGE": a data value beyond the 4-byte range, or
/// one whose use in the preparation would pass it.
std::string TooLargeLine(std::string_view name, std::string_view value);

/// Presence mask of a value row (bit v for slot v, over all 10 slots).
int PresenceMask(const std::array<float, kMaxVariables>& value);

/// Reads the records of the data file `name` with `nvar` values each and
/// keeps the usable ones, in file order. false with `err` set for an early end
/// ("<name>: ENDS EARLY"), a field that is not a number, a number beyond the
/// 4-byte range, a 501st kept
/// deposit ("<name>: MORE THAN 500 DEPOSITS KEPT") or none kept
/// ("<name>: NO DEPOSIT KEPT").
bool ParseDataFile(std::string_view name, std::string_view contents, int nvar,
                   std::vector<Deposit>& kept, std::string* err);

}  // namespace prep
