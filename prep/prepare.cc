/*
 * Carries the file contents through to the factors, each step reading from `state` what earlier
 * ones stored there; a refusal leaves the tables filled so far.
 */
#include "prep/prepare.h"

#include <string>

#include "prep/data_file.h"
#include "prep/empdist.h"
#include "prep/param_file.h"
#include "prep/suites.h"

namespace prep {

bool Prepare(PrepState& state, std::string_view data, const ShowLine& show, std::string* err) {
  const std::string& name = state.def.data_file;
  if (!ParseDataFile(name, data, state.nvar(), state.deposits, err, &state.data_header))
    return false;
  OrderDeposits(state.deposits);
  if (!FormSuites(name, state.deposits, state.suites, err)) return false;
  // push_back appends, so products left from an earlier call on this state would shift the index
  // of each suite.
  state.mean_products.clear();
  for (const Suite& suite : state.suites) {
    state.mean_products.push_back(MeanProducts(state.deposits, suite));
  }
  if (!CheckMeanProducts(name, state.deposits, state.suites, state.mean_products, err) ||
      !RunEmpdist(state, err) || !CheckTonnageFields(state, err)) {
    return false;
  }
  CorrelateSuites(state, show);
  return true;
}

}  // namespace prep
