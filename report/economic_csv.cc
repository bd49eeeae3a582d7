/*
 * Writes the economic screenings of an area as CSV lines ending in CR LF. The header and the rows
 * are built apart, so the fields joined in EconomicCsv, Stats and Deposits must keep the order of
 * the columns in Header. A row consists of a lead shared by its scope, the columns of its measure
 * and a tail with the scope's deposit figures.
 */
#include "report/economic_csv.h"

#include "common/tables.h"
#include "report/level_name.h"
#include "report/number_form.h"
#include "report/text_escape.h"

namespace report {
namespace {

std::string Header() {
  std::string h =
      "short_name,tract_id,scenario,scenario_sha256,price_factor,scope,run,model,measure,code,"
      "commodity,unit,n,in_place_mean,share,mean,mean_se,mean_low,mean_high,sd,p_none,"
      "p_none_low,p_none_high,p_mean_or_more";
  // Three columns per level, in the order of kLevels; Stats writes at_least in its own order, so
  // the two must agree.
  for (int level : kLevels) {
    const std::string name = LevelName(level);
    h += "," + name + "," + name + "_low," + name + "_high";
  }
  return h +
         ",deposits,economic_deposits,fraction_economic,p_economic,p_economic_low,"
         "p_economic_high,extrapolated,no_ore\r\n";
}

// A value of the series: the stored 4-byte amount, or a computed double.
std::string Value(double v, bool stored) {
  // A float widened to double would print digits it never held: a stored 0.1 would come out as
  // 0.10000000149011612.
  return stored ? ShortestFloat(static_cast<float>(v)) : ShortestDouble(v);
}
// An absent value still yields a field, an empty one, so the later columns stay in place.
std::string Opt(const std::optional<double>& v, bool stored) { return v ? Value(*v, stored) : ""; }

// The flag applies to the level amounts and their bounds only, because mean, deviation and
// probabilities are computed in double.
std::string Stats(const Summary& s, bool stored) {
  std::string out = ShortestDouble(s.mean) + "," + Opt(s.mean_se, false) + "," +
                    Opt(s.mean_low, false) + "," + Opt(s.mean_high, false) + "," +
                    ShortestDouble(s.sd) + "," + ShortestDouble(s.p_none) + "," +
                    ShortestDouble(s.p_none_low) + "," + ShortestDouble(s.p_none_high) + "," +
                    ShortestDouble(s.p_mean_or_more);
  for (const LevelAmount& a : s.at_least) {
    out += "," + Value(a.amount, stored) + "," + Opt(a.low, stored) + "," + Opt(a.high, stored);
  }
  return out;
}

std::string Deposits(const EconomicScopeSummary& s) {
  return std::to_string(s.deposits) + "," + std::to_string(s.economic_deposits) + "," +
         (s.fraction_economic ? ShortestDouble(*s.fraction_economic) : "") + "," +
         ShortestDouble(s.p_economic) + "," + ShortestDouble(s.p_economic_interval.low) + "," +
         ShortestDouble(s.p_economic_interval.high) + "," + std::to_string(s.extrapolated) + "," +
         std::to_string(s.no_ore);
}

}  // namespace

std::string EconomicCsv(const AreaSummary& area, const std::vector<ScenarioSummary>& econ) {
  std::string out = Header();
  const std::string keys =
      CsvField(area.area.short_name) + "," + CsvField(ValidUtf8(area.area.tract_id)) + ",";
  for (const ScenarioSummary& s : econ) {
    const std::string money = s.basis.currency + " " + std::to_string(s.basis.money_year);
    for (const EconomicScopeSummary& scope : s.scopes) {
      std::string lead = keys + CsvField(ValidUtf8(s.basis.name)) + "," +
                         CsvField(ValidUtf8(s.basis.sha256)) + "," +
                         ShortestDouble(scope.price_factor) + ",";
      // A totals scope has no entry in area.runs, so its run and model fields stay empty.
      if (scope.run_index < 0) {
        lead += "totals,,,";
      } else {
        const record::Run& r = area.runs[scope.run_index];
        lead += "run," + std::to_string(r.run_id) + "," + std::to_string(r.model) + ",";
      }
      const std::string tail = "," + Deposits(scope) + "\r\n";
      for (const EconomicCommodity& c : scope.commodities) {
        out += lead + "economic_amount," + std::to_string(c.code) + "," +
               CsvField(common::CommodityName(c.code)) + ",t," +
               std::to_string(c.economic.summary.n) + "," +
               ShortestDouble(c.in_place.summary.mean) + "," +
               (c.share ? ShortestDouble(*c.share) : "") + "," +
               Stats(c.economic.summary, area.stored_amounts) + tail;
      }
      // The commas leave code and commodity empty, and after n also in_place_mean and share. NPV
      // sums are doubles, whatever the form of the amounts.
      out += lead + "npv_sum,,," + CsvField(ValidUtf8(money)) + "," +
             std::to_string(scope.npv.summary.n) + ",,," + Stats(scope.npv.summary, false) + tail;
    }
  }
  return out;
}

}  // namespace report
