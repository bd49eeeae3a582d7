#pragma once
// What kestone stores of a screening in the area's record: the scenario (its
// bytes, digest and settings) and per price factor, in the scenario's order,
// each run's results by run_id and then the totals', taken from the tallies
// as they are (record::EconomicScenario, docs/record.md). A commodity's
// economic amounts are listed when they are not zero in some iteration, as
// the record lists in-place amounts. The unpriced commodities are those of
// the runs' variables that have no price for their run's model (the ore
// tonnage is never priced and not listed).

#include <string>
#include <vector>

#include "econ/scenario.h"
#include "econ/screening_visitor.h"
#include "record/area_record.h"

namespace econ {

/// The scenario's unit names, as its `unit` key spells them.
std::string PriceUnitName(PriceUnit unit);

/// The screening of `area` under `scenario` (read from `text`), whose runs'
/// variables 2..NVAR are `variable_codes`, by the finished `screen`;
/// `screened_at` and `program_version` as the record keeps them.
record::EconomicScenario EconomicRecordOf(const Scenario& scenario, const std::string& text,
                                          const record::AreaRecord& area,
                                          const std::vector<std::vector<int>>& variable_codes,
                                          const ScreeningVisitor& screen,
                                          const std::string& screened_at,
                                          const std::string& program_version);

}  // namespace econ
