#pragma once
// The rows of one economic screening in the record (the economic_* tables of
// docs/record.md): a scenario's row, its cost indices, prices and price
// factors, and one economic_scope row per price factor and scope with its
// amount arrays in economic_amount. The totals' scope has run_id NULL; the
// scopes of factor k are those of the k-th price factor (from 0).

#include <string_view>

#include "record/area_record.h"
#include "record/database.h"

namespace record {

/// Deletes every row of the scenario named `name`; nothing when there is none.
bool DeleteEconomicScenario(Database& db, std::string_view name, SqlError* e);

/// Inserts `scenario` whole. Its scopes come factor by factor, the same
/// number for each, every list `iterations` long; anything else is refused
/// (SQLITE_MISUSE) before a row is written.
bool InsertEconomicScenario(Database& db, const EconomicScenario& scenario, int iterations,
                            SqlError* e);

}  // namespace record
