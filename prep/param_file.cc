#include "prep/param_file.h"

namespace prep {

common::ModelParameters ParameterTables(const PrepState& state) {
  common::ModelParameters params;
  params.nsuite = state.nsuite();
  params.nvar = state.nvar();
  // The tonnage check runs before the factors exist: each table is copied as
  // far as it has been computed.
  for (std::size_t s = 0; s < state.suites.size(); ++s) {
    params.proportion[s] = state.suites[s].proportion;
    if (s < state.quantiles.size()) params.quantile[s] = state.quantiles[s];
    if (s < state.factors.size()) params.factor[s] = state.factors[s];
  }
  return params;
}

std::vector<std::string> ParameterFileLines(const PrepState& state) {
  return common::ModelParameterLines(ParameterTables(state));
}

bool CheckTonnageFields(const PrepState& state, std::string* err) {
  return common::CheckTonnageFields(state.def.parameter_file, ParameterTables(state), err);
}

}  // namespace prep
