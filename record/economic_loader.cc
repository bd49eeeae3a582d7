/*
 * Loads the economic scenarios of a record into a vector, table by table, and fails with an
 * SqlError at the first row that does not fit. Scenarios are read first and indexed by their id;
 * index years, prices and price factors are then attached to them, followed by the scopes, and
 * last the amounts of each scope. Two maps carry the links between the steps, one from scenario_id
 * and one from scope_id to positions in the vectors. The queries' ORDER BY clauses matter, because
 * several checks compare a row only with what was appended before it.
 */
#include "record/economic_loader.h"

#include <sqlite3.h>

#include <numeric>
#include <string>
#include <utility>

#include "common/tables.h"
#include "record/checked_row.h"
#include "record/count_list.h"
#include "record/scope_array.h"

namespace record {
namespace {

using ScenarioIndex = std::map<std::int64_t, std::size_t>;

// The scenario of the row's scenario_id at `col`.
bool ScenarioOf(const CheckedRow& row, int col, const ScenarioIndex& index,
                std::vector<EconomicScenario>* economics, EconomicScenario** out) {
  std::int64_t id = 0;
  if (!row.Int(col, 1, INT64_MAX, &id)) return false;
  // The pointer handed out leads into the vector and would dangle if the vector grew. Only
  // ReadScenarios adds scenarios, and it has finished before this is first called.
  const auto it = index.find(id);
  if (it == index.end()) return row.Bad(col, std::to_string(id) + " is not a scenario");
  *out = &(*economics)[it->second];
  return true;
}

// Scenarios are stored in name order, so a scenario_id says nothing about a position in
// `economics`; `index` records that position for the later readers.
bool ReadScenarios(sqlite3* db, std::vector<EconomicScenario>* economics, ScenarioIndex* index,
                   SqlError* e) {
  return ForEachRow(
      db, "economic_scenario",
      "SELECT scenario_id, name, text, sha256, program_version, screened_at, totals_sha256, "
      "currency, money_year, discount_rate, hurdle, unpriced FROM economic_scenario ORDER BY name",
      e, [&](const CheckedRow& row) {
        EconomicScenario s;
        std::int64_t id = 0;
        std::string unpriced;
        if (!row.Int(0, 1, INT64_MAX, &id) || !row.Text(1, &s.name) || !row.Text(2, &s.text) ||
            !row.Text(3, &s.sha256) || !row.Text(4, &s.program_version) ||
            !row.Text(5, &s.screened_at) || !row.OptionalText(6, &s.totals_sha256) ||
            !row.Text(7, &s.currency) || !row.Int(8, 1800, 2200, &s.money_year) ||
            !row.Double(9, &s.discount_rate) || !row.Double(10, &s.hurdle) ||
            !row.Text(11, &unpriced)) {
          return false;
        }
        // OptionalText turns NULL into the empty text, so a stored empty text is refused here; an
        // empty totals_sha256 in the result then means NULL and nothing else.
        if (!row.IsNull(6) && s.totals_sha256.empty()) return row.Bad(6, "is empty");
        if (!ParseCountList(unpriced, &s.unpriced)) return row.Bad(11, "is not a list of codes");
        (*index)[id] = economics->size();
        // The index entry has to be made before this push, while the size still equals the new
        // element's position: with two scenarios loaded, the third is recorded as 2.
        economics->push_back(std::move(s));
        return true;
      });
}

bool ReadIndices(sqlite3* db, const ScenarioIndex& index, std::vector<EconomicScenario>* economics,
                 SqlError* e) {
  return ForEachRow(
      db, "economic_index",
      "SELECT scenario_id, cost, year, value FROM economic_index "
      "ORDER BY scenario_id, cost, year",
      e, [&](const CheckedRow& row) {
        EconomicScenario* s = nullptr;
        std::string cost;
        int year = 0;
        double value = 0;
        if (!ScenarioOf(row, 0, index, economics, &s) || !row.Text(1, &cost) ||
            !row.Int(2, 1800, 2200, &year) || !row.Double(3, &value)) {
          return false;
        }
        // Needed before the choice below, which would file any word other than "capital" under the
        // operating index. Rows arrive by year within a cost, so each list ends up in year order.
        if (cost != "capital" && cost != "operating") {
          return row.Bad(1, "is neither capital nor operating");
        }
        (cost == "capital" ? s->capital_index : s->operating_index).emplace_back(year, value);
        return true;
      });
}

bool ReadPrices(sqlite3* db, const ScenarioIndex& index, std::vector<EconomicScenario>* economics,
                SqlError* e) {
  return ForEachRow(
      db, "economic_price",
      "SELECT scenario_id, entry, commodity, models, price, unit, recovery, payable, charge, "
      "basis FROM economic_price ORDER BY scenario_id, entry",
      e, [&](const CheckedRow& row) {
        EconomicScenario* s = nullptr;
        EconomicPrice p;
        std::int64_t entry = 0;
        std::string models;
        if (!ScenarioOf(row, 0, index, economics, &s) || !row.Int(1, 1, INT32_MAX, &entry) ||
            !row.Int(2, 1, common::kCommodities, &p.commodity) || !row.Text(3, &models) ||
            !row.Double(4, &p.price) || !row.Text(5, &p.unit) || !row.Double(6, &p.recovery) ||
            !row.Double(7, &p.payable) || !row.Double(8, &p.charge) || !row.Text(9, &p.basis)) {
          return false;
        }
        // Entries count from 1 without gaps within a scenario. With two prices loaded the next
        // entry must be 3; a second 2 or a 4 is refused. This relies on the rows being sorted by
        // entry.
        if (entry != static_cast<std::int64_t>(s->prices.size()) + 1) {
          return row.Bad(1, "skips or repeats an entry");
        }
        if (!ParseCountList(models, &p.models)) return row.Bad(3, "is not a list of models");
        s->prices.push_back(std::move(p));
        return true;
      });
}

bool ReadFactors(sqlite3* db, const ScenarioIndex& index, std::vector<EconomicScenario>* economics,
                 SqlError* e) {
  return ForEachRow(db, "economic_factor",
                    "SELECT scenario_id, factor_index, price_factor FROM economic_factor "
                    "ORDER BY scenario_id, factor_index",
                    e, [&](const CheckedRow& row) {
                      EconomicScenario* s = nullptr;
                      std::int64_t k = 0;
                      double factor = 0;
                      if (!ScenarioOf(row, 0, index, economics, &s) ||
                          !row.Int(1, 0, INT32_MAX, &k) || !row.Double(2, &factor)) {
                        return false;
                      }
                      // Factors count from 0, unlike price entries, so that factor_index is also
                      // the position in price_factors. ReadScopes looks factors up by that
                      // position.
                      if (k != static_cast<std::int64_t>(s->price_factors.size())) {
                        return row.Bad(1, "skips or repeats a factor");
                      }
                      s->price_factors.push_back(factor);
                      return true;
                    });
}

// The count array at `col` with its sum at `sum_col`.
bool Counts(const CheckedRow& row, int col, int sum_col, int n, std::vector<std::int32_t>* out) {
  std::string why;
  std::int64_t sum = 0;
  if (!row.Int(sum_col, 0, INT64_MAX, &sum)) return false;
  if (row.statement().ColumnType(col) != SQLITE_BLOB) return row.Bad(col, "is not a BLOB");
  if (!DecodeCounts(row.statement().ColumnBlob(col), n, out, &why)) return row.Bad(col, why);
  // The 64-bit start value makes the addition run in 64 bits. Two counts of 2000000000 give
  // 4000000000, which would overflow a 32-bit total.
  if (std::accumulate(out->begin(), out->end(), std::int64_t{0}) != sum) {
    return row.Bad(sum_col, "is not the sum of its counts");
  }
  return true;
}

// Where a scope_id's scope is: (scenario, scope).
using ScopeIndex = std::map<std::int64_t, std::pair<std::size_t, std::size_t>>;

// Within a factor, scopes with a run come first in run order and the one without a run_id last,
// because `run_id IS NULL` sorts as 0 before 1. Needs the price factors loaded, and fills `scopes`
// for ReadAmounts.
bool ReadScopes(sqlite3* db, int n, const ScenarioIndex& index,
                const std::map<std::int64_t, std::size_t>& runs,
                std::vector<EconomicScenario>* economics, ScopeIndex* scopes, SqlError* e) {
  return ForEachRow(
      db, "economic_scope",
      "SELECT scope_id, scenario_id, factor_index, run_id, n, count_type, count_size, "
      "deposit_sum, economic_sum, extrapolated_sum, no_ore_sum, npv_type, npv_size, npv_total, "
      "deposits, economic_deposits, extrapolated, no_ore, npv_sum FROM economic_scope "
      "ORDER BY scenario_id, factor_index, run_id IS NULL, run_id",
      e, [&](const CheckedRow& row) {
        EconomicScenario* s = nullptr;
        EconomicScope scope;
        std::int64_t id = 0, k = 0, count_size = 0, npv_size = 0, rows = 0;
        std::string count_type, npv_type, why;
        // A NULL run_id is accepted and leaves scope.run_id untouched; a value that is present
        // must be at least 1 and is looked up in `runs` below.
        if (!row.Int(0, 1, INT64_MAX, &id) || !ScenarioOf(row, 1, index, economics, &s) ||
            !row.Int(2, 0, INT32_MAX, &k) ||
            (!row.IsNull(3) && !row.Int(3, 1, INT32_MAX, &scope.run_id)) ||
            !row.Int(4, 0, INT32_MAX, &rows) || !row.Text(5, &count_type) ||
            !row.Int(6, 0, INT32_MAX, &count_size) || !row.Text(11, &npv_type) ||
            !row.Int(12, 0, INT32_MAX, &npv_size)) {
          return false;
        }
        // Keeps the subscript into price_factors in range: a scenario with three factors accepts 0
        // to 2. Negative values were already refused by Int.
        if (k >= static_cast<std::int64_t>(s->price_factors.size())) {
          return row.Bad(2, std::to_string(k) + " is not a factor of its scenario");
        }
        if (!row.IsNull(3) && runs.count(scope.run_id) == 0) {
          return row.Bad(3, std::to_string(scope.run_id) + " is not a run");
        }
        // The five BLOBs below are all decoded with `n` as their length, so the row's own count
        // has to agree first.
        if (rows != n) return row.Bad(4, "is not the area's iteration count");
        if (count_type != kCountElement || count_size != kCountElementSize) {
          return row.Bad(5, "is not 4-byte integers");
        }
        if (npv_type != kNpvElement || npv_size != kNpvElementSize) {
          return row.Bad(11, "is not 8-byte reals");
        }
        scope.price_factor = s->price_factors[static_cast<std::size_t>(k)];
        double total = 0, sum = 0;
        // Each call pairs an array with its stored sum: columns 14 to 17 hold the arrays, 7 to 10
        // the sums in the same order. A change to the SELECT list must keep these numbers in step.
        if (!Counts(row, 14, 7, n, &scope.deposits) ||
            !Counts(row, 15, 8, n, &scope.economic_deposits) ||
            !Counts(row, 16, 9, n, &scope.extrapolated) || !Counts(row, 17, 10, n, &scope.no_ore) ||
            !row.Double(13, &total)) {
          return false;
        }
        if (row.statement().ColumnType(18) != SQLITE_BLOB) return row.Bad(18, "is not a BLOB");
        if (!DecodeNpvSums(row.statement().ColumnBlob(18), n, &scope.npv_sum, &why)) {
          return row.Bad(18, why);
        }
        // Added from first to last, since floating-point sums depend on order: 0.1 + 0.2 + 0.3
        // gives 0.6000000000000001, the reverse order 0.6. The comparison below is exact, so
        // another order could refuse an intact record.
        for (double v : scope.npv_sum) sum += v;
        if (row.statement().ColumnType(13) != SQLITE_FLOAT || sum != total) {
          return row.Bad(13, "is not the sum of the NPV sums");
        }
        (*scopes)[id] = {static_cast<std::size_t>(s - economics->data()), s->scopes.size()};
        // The scope's place was noted as a pair of positions, not a pointer, because this push may
        // move the scopes already stored.
        s->scopes.push_back(std::move(scope));
        return true;
      });
}

bool ReadAmounts(sqlite3* db, int n, const ScopeIndex& scopes,
                 std::vector<EconomicScenario>* economics, SqlError* e) {
  return ForEachRow(
      db, "economic_amount",
      "SELECT scope_id, commodity, element_type, element_size, n, amount_sum, zero_count, "
      "amount_min, amount_max, amounts FROM economic_amount ORDER BY scope_id, commodity",
      e, [&](const CheckedRow& row) {
        std::int64_t id = 0;
        if (!row.Int(0, 1, INT64_MAX, &id)) return false;
        const auto it = scopes.find(id);
        if (it == scopes.end()) return row.Bad(0, std::to_string(id) + " is not a scope");
        CommodityAmounts column;
        if (!ReadAmountArray(row, 1, n, &column)) return false;
        // No scope is added during this pass, so the reference stays valid while the column is
        // appended.
        std::vector<CommodityAmounts>& columns =
            (*economics)[it->second.first].scopes[it->second.second].amounts;
        // Rows come sorted by commodity within a scope, so a repeated code directly follows its
        // twin and comparing with the last column is enough: 5 after 3 passes, 5 after 5 does not.
        if (!columns.empty() && columns.back().code >= column.code) {
          return row.Bad(1, std::to_string(column.code) + " appears twice");
        }
        columns.push_back(std::move(column));
        return true;
      });
}

}  // namespace

// Only the keys of `runs` are used, to test that a run_id exists. On failure `economics` keeps
// whatever was read up to then, so the caller must not take it as complete.
bool ReadEconomics(sqlite3* db, int iterations, const std::map<std::int64_t, std::size_t>& runs,
                   std::vector<EconomicScenario>* economics, SqlError* e) {
  ScenarioIndex index;
  ScopeIndex scopes;
  // The && chain fixes the order and stops at the first failure: every later step needs the
  // scenario index or the scope index, and scopes need the factors.
  return ReadScenarios(db, economics, &index, e) && ReadIndices(db, index, economics, e) &&
         ReadPrices(db, index, economics, e) && ReadFactors(db, index, economics, e) &&
         ReadScopes(db, iterations, index, runs, economics, &scopes, e) &&
         ReadAmounts(db, iterations, scopes, economics, e);
}

}  // namespace record
