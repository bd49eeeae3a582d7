#pragma once
// The grade-tonnage data file: one record per known deposit, read field by
// field (a record may span lines):
//   deposit name (text, not used), tonnage, then NMET grades in percent.
// A value of 0 or less means the commodity is absent. There is no count;
// records are read to the end of the file. An empty numeric field reads as 0;
// any other field that is not wholly a number is refused ("GT.DAT: LINE 3,
// FIELD 2 IS NOT A NUMBER: "17O0000"").
// Header: line 1 is skipped whole as a header ("NAME,TONNAGE,CU,AU" exported
// from a spreadsheet) when at least one tonnage or grade field begins on it
// and none of those is a number (an empty field is not one). Otherwise it is
// the first record, so a damaged first deposit ("1O00000,0.5") is refused,
// not dropped.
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
/// ("<name>: NO DEPOSIT KEPT"). `header` (if given) tells whether line 1 was
/// skipped as a header.
bool ParseDataFile(std::string_view name, std::string_view contents, int nvar,
                   std::vector<Deposit>& kept, std::string* err, bool* header = nullptr);

/// True when line 1 of `contents` is a header by the rule above.
bool FirstLineIsHeader(std::string_view contents, int nvar);

}  // namespace prep
