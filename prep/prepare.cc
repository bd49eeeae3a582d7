#include "prep/prepare.h"

#include <string>

#include "common/failure.h"
#include "prep/data_file.h"
#include "prep/empdist.h"
#include "prep/param_file.h"
#include "prep/suites.h"

namespace prep {
namespace {

void RefuseIf(const std::string& line) {
  if (!line.empty()) throw common::ProgramEnd(1, line);
}

}  // namespace

void Prepare(PrepState& state, std::string_view data, const ShowLine& show) {
  const std::string& name = state.def.data_file;
  std::string error;
  if (!ParseDataFile(name, data, state.nvar(), state.deposits, error)) RefuseIf(error);
  OrderDeposits(state.deposits);
  if (!FormSuites(name, state.deposits, state.suites, error)) RefuseIf(error);
  state.mean_products.clear();
  for (const Suite& suite : state.suites) {
    state.mean_products.push_back(MeanProducts(state.deposits, suite));
  }
  RefuseIf(CheckMeanProducts(name, state.deposits, state.suites, state.mean_products));
  RefuseIf(RunEmpdist(state));
  RefuseIf(CheckTonnageFields(state));
  CorrelateSuites(state, show);
}

}  // namespace prep
