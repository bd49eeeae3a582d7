#pragma once
// The model parameter file: the one file the two programs exchange. gtprep
// writes it, kestonb reads it; both go through this codec.
//
// Layout (CR LF line ends), 1 + NSUITE * (27 + NVAR) lines:
//   NSUITE and NVAR in plain integer form, the second in the next print zone;
//   per suite: 26 lines of the NVAR quantile values at one grid point,
//   NVAR lines of the Cholesky factor rows, 1 line with the suite proportion.
// Every value goes through the picture "###########.#####" (17 characters,
// 5 decimals), with no separator between values.
//
// The reader takes numeric fields without regard to lines: NSUITE (1 to 19),
// NVAR (NMET + 1), then per suite the 26 x NVAR quantile values level by
// level, the NVAR x NVAR factor entries row by row and the proportion.
// Capacity beyond NSUITE and NVAR stays zero, so a variable beyond NVAR
// always has the value 0. An empty field reads as 0.
//
// Refusals (one line, the file name first): an early end, a field that is not
// a number ("MOD7.PAR: LINE 3, FIELD 2 IS NOT A NUMBER: "8X337.48438""),
// NSUITE outside 1 to 19, NVAR not NMET + 1, and a quantile value or suite
// proportion of magnitude 1E15 or more (no amount can then overflow a results
// record, and the running sum of the proportions stays finite), a negative
// value in a tonnage table ("MOD7.PAR: SUITE 2, VARIABLE 1: NEGATIVE VALUE
// -2555.18") and a suite proportion below 0 or above 1 + 2^-20 ("MOD7.PAR:
// SUITE 1: PROPORTION 1.5 IS OUTSIDE 0 TO 1"), which gtprep never writes;
// a proportion a rounding step above 1 is read.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/tables.h"

namespace common {

inline constexpr int kMaxSuites = 19;
inline constexpr int kMaxVariables = 10;  // the ore tonnage and up to 9 metals
/// The reader refuses a quantile value or proportion of this magnitude.
inline constexpr float kLargestQuantileValue = 1e15f;
/// The writer's tonnage field holds 11 integer digits.
inline constexpr double kTonnageFieldLimit = 1e11;
inline constexpr const char* kParameterValuePicture = "###########.#####";

/// The tables of a parameter file, in fixed capacity (slots beyond NSUITE
/// and NVAR are zero). Variable slot v holds variable v + 1.
struct ModelParameters {
  int nsuite = 0;
  int nvar = 0;
  std::array<float, kMaxSuites> proportion{};
  /// quantile[s][v][l]: suite s, variable v, grid level l (all from 0).
  std::array<std::array<std::array<float, kGridPoints>, kMaxVariables>, kMaxSuites> quantile{};
  /// factor[s][r][c]: row r, column c of the suite's lower-triangular factor.
  std::array<std::array<std::array<float, kMaxVariables>, kMaxVariables>, kMaxSuites> factor{};
};

/// Parses the contents of the parameter file `name` for a model of `nmet`
/// metals into `params` (its tables are cleared first). false with `*err`
/// set to the refusal line.
bool ParseModelParameters(std::string_view name, std::string_view contents, int nmet,
                          ModelParameters& params, std::string* err);

/// The first line: " 3             4 " for 3 suites of 4 variables.
std::string ParameterCountsLine(int nsuite, int nvar);
/// Values written one after the other through the value picture.
std::string ParameterValuesLine(const float* values, int count);

/// Every line of the parameter file of `params`, without line ends.
std::vector<std::string> ModelParameterLines(const ModelParameters& params);
/// The whole file: the lines, each ended by CR LF.
std::string ModelParameterText(const ModelParameters& params);

/// A tonnage point of 1E11 or more does not read back from its field: false
/// with "<name>: TONNAGE t OF SUITE s DOES NOT FIT ITS FIELD" in `err`, true
/// when every tonnage fits.
bool CheckTonnageFields(std::string_view name, const ModelParameters& params, std::string* err);

}  // namespace common
