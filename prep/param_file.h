#pragma once
// The model parameter file of a preparation: the tables of PrepState handed
// to the one codec of the file (common/model_param_file.h).

#include <string>
#include <vector>

#include "common/model_param_file.h"
#include "prep/prep_state.h"

namespace prep {

/// The parameter tables of the suites formed so far; a table not yet
/// computed stays zero.
common::ModelParameters ParameterTables(const PrepState& state);

/// Every line of the parameter file, without line ends.
std::vector<std::string> ParameterFileLines(const PrepState& state);

/// The tonnage field holds 11 integer digits that still read back: a point of
/// 1E11 or more is refused, false with "<parameter file>: TONNAGE t OF SUITE
/// s DOES NOT FIT ITS FIELD" in `err`. true when every tonnage fits.
bool CheckTonnageFields(const PrepState& state, std::string* err);

}  // namespace prep
