#pragma once
// The loaded model: the model definition file "<model>.DEF" and the model
// parameter file it names, read into fixed-capacity tables.
//
// Parameter file, read as numeric fields without regard to lines: NSUITE (1 to
// 19), NVAR (NMET + 1); then per suite s: 26 x NVAR quantile values level by
// level (Q(s, l, v) for l = 1..26, v = 1..NVAR), NVAR x NVAR Cholesky factor
// entries row by row, and the suite proportion. Capacity beyond NSUITE and
// NVAR stays zero, so a variable beyond NVAR always has the value 0.
//
// Refusals (one line, the file name first): an early end, a field that is not
// a number ("MOD7.PAR: LINE 3, FIELD 2 IS NOT A NUMBER: "8X337.48438""),
// NSUITE outside 1 to 19, NVAR not NMET + 1, and a quantile value or suite
// proportion of magnitude 1E15 or more (no amount can then overflow a results
// record, and the running sum of the proportions stays finite), a negative
// value in a tonnage table ("MOD7.PAR: SUITE 2, VARIABLE 1: NEGATIVE VALUE
// -2555.18") and a suite proportion outside 0 to 1 ("MOD7.PAR: SUITE 1:
// PROPORTION 1.5 IS OUTSIDE 0 TO 1"), which gtprep never writes. An empty
// field reads as 0.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/tables.h"

namespace assess {

inline constexpr int kMaxSuites = 19;
inline constexpr int kMaxVariables = 10;
inline constexpr float kLargestQuantileValue = 1e15f;

struct LoadedModel {
  std::string title;
  std::string parameter_file;
  /// SHA-256 of the definition file's and the parameter file's bytes as
  /// read (LoadModel; empty for a model built otherwise).
  std::string definition_sha256;
  std::string parameter_sha256;
  int nsuite = 0;
  int nvar = 0;
  /// Commodity code of variable m at index m - 1 (variable 1's is not used).
  std::array<int, kMaxVariables> codes{};
  std::array<float, kMaxSuites> proportion{};
  /// quantile[s][v][l]: suite s, variable v, grid level l (all from 0).
  std::array<std::array<std::array<float, common::kGridPoints>, kMaxVariables>, kMaxSuites>
      quantile{};
  /// factor[s][r][c]: row r, column c of the suite's lower-triangular factor.
  std::array<std::array<std::array<float, kMaxVariables>, kMaxVariables>, kMaxSuites> factor{};
};

/// Parses the contents of the parameter file `name` for a model of `nmet`
/// metals into `model` (its tables are cleared first). false with `error` set.
bool ParseModelParameters(std::string_view name, std::string_view contents, int nmet,
                          LoadedModel& model, std::string& error);

/// The parameter file text of `model` in the layout gtprep writes (each value
/// through "###########.#####", CR LF lines); for building test and benchmark
/// models.
std::string ModelParametersText(const LoadedModel& model);

/// Loads model `model_number` from the folder `dir`: the definition file (found
/// by exact name, then without regard to case), its commodity codes 2..NVAR,
/// then the parameter file it names. false with the refusal lines in `lines`;
/// a parameter file that does not exist gives "DATA FILE IS MISSING FOR
/// MODEL " and the model number (after the ambiguity line when several files
/// match without regard to case), one that exists but cannot be read its
/// reading line ("MOD17.PAR: PERMISSION DENIED").
bool LoadModel(const std::string& dir, int model_number, LoadedModel& model,
               std::vector<std::string>& lines);

}  // namespace assess
