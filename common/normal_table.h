#pragma once
// TNTABLE.DAT: the normal table read by both programs.
//
// Exactly 202 numbers (101 rows of cumulative probability, standard normal
// value) read as numeric fields separated by commas, blanks or line ends;
// blanks and line ends after the last number are ignored. Every field must be
// a number by the grammar (an empty field is not), both columns strictly
// ascending over rows 1..101, probabilities strictly between 0 and 1. Anything
// else is refused with one line naming the file and the problem, e.g.
// "TNTABLE.DAT: 3 ROWS, 101 NEEDED" or
// "TNTABLE.DAT: LINE 7, FIELD 1 IS NOT A NUMBER: "0.0x5"".
//
// The lookups of both programs search rows 1 to 100 only (indexes 0 to 99).

#include <array>
#include <string>
#include <string_view>

namespace common {

inline constexpr int kNormalRows = 101;
inline constexpr const char* kNormalTableName = "TNTABLE.DAT";

struct NormalTable {
  std::array<float, kNormalRows> p{};  ///< column 1: cumulative probability
  std::array<float, kNormalRows> z{};  ///< column 2: standard normal value
};

/// Parses `contents` of the file `name`. On failure returns false and sets
/// `*err` to the one-line message (file name first).
bool ParseNormalTable(std::string_view name, std::string_view contents, NormalTable& table,
                      std::string* err);

/// Reads TNTABLE.DAT from `dir` (exact name first, then without regard to case).
bool LoadNormalTable(const std::string& dir, NormalTable& table, std::string* err);

}  // namespace common
