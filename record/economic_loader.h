#pragma once
// Reading the economic screenings of a record of the latest format (the
// economic_* tables) into AreaRecord::economics, by scenario name, each
// column checked for its type and range and each array for its length,
// element type and figures. The rules across tables and with the runs and
// totals are the record's invariants (record/record_invariants.h).

#include <cstdint>
#include <map>
#include <vector>

#include "record/area_record.h"
#include "record/database.h"

namespace record {

/// Reads every scenario; `runs` maps the record's run ids to their places.
/// false with `e` (SQLITE_CORRUPT for contents outside the format).
bool ReadEconomics(sqlite3* db, int iterations, const std::map<std::int64_t, std::size_t>& runs,
                   std::vector<EconomicScenario>* economics, SqlError* e);

}  // namespace record
