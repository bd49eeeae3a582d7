/*
 * Turns a command line into reports on assessment records. RunUnguarded parses the arguments and
 * then takes one of two paths: LoadArea for every named area, or RunCombine, which adds the
 * members up into a single area. Both paths end in WriteReports, which passes areas to WriteFiles
 * and then prints the text. Summaries travel as two parallel vectors, areas and their economic
 * scenarios, where the same index means the same area. Input is read and checked before output is
 * put in place, so a refused record leaves no report behind. Errors travel as a Failure, or go
 * straight to Fail, which prints the line and yields the exit status.
 */
#include "report/kestonr.h"

#include <filesystem>
#include <optional>
#include <ostream>

#include "common/file_open.h"
#include "common/interrupt.h"
#include "common/version.h"
#include "record/record_file_name.h"
#include "report/area_summary.h"
#include "report/charts.h"
#include "report/combine.h"
#include "report/command_line.h"
#include "report/csv_report.h"
#include "report/economic_charts.h"
#include "report/economic_combine.h"
#include "report/economic_csv.h"
#include "report/economic_html.h"
#include "report/economic_json.h"
#include "report/economic_summary.h"
#include "report/economic_text.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/map_join.h"
#include "report/map_scenario.h"
#include "report/output_files.h"
#include "report/svg_chart.h"
#include "report/text_report.h"
#include "report/tract_polygons.h"

namespace report {
namespace {

// Printed unchanged for --help. The defaults and exit statuses it states are decided in code, for
// example mean for --map-value in JoinMap, so a change there needs a change here.
constexpr const char* kHelp =
    "Usage: kestonr [-C DIR] [-o|--output DIR] [-f|--format LIST] SHORT...\n"
    "       kestonr [options] --combine NAME SHORT SHORT...\n"
    "       kestonr [-C DIR] --table OUT.csv SHORT...\n"
    "       kestonr [options] --combine NAME --map TRACTS.geojson SHORT SHORT...\n"
    "\n"
    "Summarises the assessment records SHORT.db written by kestonb: the amounts\n"
    "reached or exceeded with probability 0.95, 0.9, 0.5, 0.1 and 0.05, the mean,\n"
    "the probability of none, each with its Monte Carlo 95 % interval.\n"
    "\n"
    "  -C DIR            read the records in DIR\n"
    "  -o, --output DIR  write every file into DIR (relative to -C; made if\n"
    "                    missing); default: a folder SHORT-report per area\n"
    "  -f, --format LIST a comma list of text, csv, json, html (default: all)\n"
    "  --combine NAME    report the sum of the areas' totals, iteration by\n"
    "                    iteration, as the area NAME (files in NAME-report),\n"
    "                    and write it as the region record NAME.db\n"
    "  --table OUT.csv   write only OUT.csv (relative to -C): one row per area,\n"
    "                    scope and commodity of all the areas, to join or map\n"
    "  --map FILE        with --combine: join the areas to the tract polygons of\n"
    "                    the GeoJSON FILE (relative to -C) by tract id, write\n"
    "                    NAME-map.geojson and a map per commodity on the page\n"
    "  --map-id PROP     the features' property that holds the tract id\n"
    "                    (default: tract_id)\n"
    "  --map-value V     what the maps show: mean (default), at_least_50, or\n"
    "                    density (the mean per 1,000 km2)\n"
    "  --map-scenario S  with --map: add each tract's economic mean per commodity\n"
    "                    under the kestone scenario S at price factor 1\n"
    "  -h, --help        this text;  --version  the version\n"
    "\n"
    "text goes to standard output; per area the files SHORT-summary.json,\n"
    "SHORT-summary.csv, SHORT-iterations.csv, SHORT-report.html and one .svg\n"
    "file per chart; for an area screened by kestone also SHORT-economic.csv\n"
    "and the economic tables and charts in the others.\n"
    "Exit status: 0; 2 for a usage error, an unreadable record or refused areas;\n"
    "1 when an output file cannot be written or NAME.db is there already.\n";

// The exit status and the line that explains it. The line carries no newline, because Fail adds
// it. Functions that return false fill it in first, so callers can pass it on as it is.
struct Failure {
  int status;
  std::string line;
};

// The record of `short_name`: its exact name, else the one that matches
// without regard to case.
bool LoadArea(const Options& o, const std::string& short_name, const RecordLoader& load,
              AreaSummary* area, std::vector<ScenarioSummary>* econ, Failure* failure) {
  const std::string name = record::RecordFileName(short_name);
  record::AreaRecord record;
  std::string error;
  switch (load(o.dir, name, &record, &error)) {
    case record::LoadStatus::kLoaded:
      break;
    // A missing record gets this fixed wording in place of the loader's own text. Other load
    // errors keep the loader's line, which already names the file.
    case record::LoadStatus::kNotFound:
      *failure = {2, name + ": FILE NOT FOUND"};
      return false;
    default:
      *failure = {2, error};
      return false;
  }
  // The record is moved into the summary and must not be used after this call. Unlike the loader's
  // line, this error is given the file name in front.
  if (!SummarizeAreaAndEconomics(short_name, std::move(record), area, econ, &error)) {
    *failure = {2, name + ": " + error};
    return false;
  }
  return true;
}

// The tract polygons of --map joined to the areas: read and checked before
// anything is written; every unmatched feature or area is a line on
// standard error and a warning on the combined page.
bool JoinMap(const Options& o, const std::vector<MapArea>& areas,
             const std::vector<AreaSummary>& screened,
             const std::vector<std::vector<ScenarioSummary>>& econ, JoinedMap* map,
             std::ostream& err, Failure* failure) {
  // The path is resolved against -C for reading, while messages keep the file name as the user
  // typed it.
  const std::string path = common::PathIn(o.dir, o.map);
  std::string contents, error;
  if (common::ReadFileAt(path, o.map, contents, &error) != common::OpenStatus::kOk) {
    *failure = {2, error};
    return false;
  }
  TractPolygons tracts;
  if (!ParseTractPolygons(o.map, contents, o.map_id, &tracts, &error)) {
    *failure = {2, error};
    return false;
  }
  // Any other value, an empty one included, means the mean; nothing is refused at this point.
  const MapValue value = o.map_value == "density"       ? MapValue::kDensity
                         : o.map_value == "at_least_50" ? MapValue::kAtLeast50
                                                        : MapValue::kMean;
  AreaProperties economic;
  // Without a scenario the properties are not computed and JoinTracts below gets a null pointer,
  // which tells it apart from a scenario with an empty result.
  if (!o.map_scenario.empty() &&
      !EconomicMapProperties(o.map_scenario, screened, econ, &economic, &error)) {
    *failure = {2, "--map-scenario: " + error};
    return false;
  }
  if (!JoinTracts(areas, tracts, value, map, &error,
                  o.map_scenario.empty() ? nullptr : &economic)) {
    *failure = {2, o.map + ": " + error};
    return false;
  }
  // Reached only when the join has succeeded, so a refused map prints its one failure line and no
  // list of unmatched tracts.
  for (const std::string& line : map->unmatched) err << o.map << ": " << line << '\n';
  return true;
}

// Collects the files of one area in a single OutputFiles and commits them together at the end. The
// flag ok is tested before each further step, so after the first failed Add nothing more is added,
// error keeps that first message, and Commit is not called.
bool WriteFiles(const std::string& dir, const AreaSummary& area,
                const std::vector<ScenarioSummary>& econ, const Formats& formats,
                const JoinedMap* map, Failure* failure) {
  const std::string& base = area.name;
  // Comes before this call adds files of its own, so the clearing cannot touch them.
  RemoveStaleReportTemporaries(dir, base);
  OutputFiles files(dir);
  std::string error;
  bool ok = true;
  if (formats.json) {
    ok = files.Add(base + "-summary.json", SummaryJson(area, EconomicJsonMember(area, econ)),
                   &error);
  }
  if (ok && formats.csv) {
    ok = files.Add(base + "-summary.csv", SummaryCsv(area), &error) &&
         files.Add(base + "-iterations.csv", IterationsCsv(area), &error);
  }
  // An area without scenarios gets no economic CSV at all, not one with a bare header.
  if (ok && formats.csv && !econ.empty()) {
    ok = files.Add(base + "-economic.csv", EconomicCsv(area, econ), &error);
  }
  // Depends on the map alone, not on a format: with --format csv the GeoJSON is still written, but
  // the map charts below need html.
  if (ok && map != nullptr) ok = files.Add(base + "-map.geojson", map->geojson, &error);
  if (ok && formats.html) {
    std::vector<RenderedChart> charts = AreaCharts(area);
    if (map != nullptr) {
      for (const JoinedMap::Map& m : map->maps) {
        // The id is built from the commodity code: code 2 gives map-c2, which for the area REG
        // becomes the file REG-map-c2.svg.
        charts.push_back({"map-c" + std::to_string(m.code), m.title, m.svg, "", m.svg});
      }
    }
    std::vector<std::vector<RenderedChart>> econ_charts;
    // The index k is passed on so that the charts of different scenarios get different ids. It
    // counts from 0 while the ids count from 1: k = 0 gives names such as econ1-totals-npv.
    for (std::size_t k = 0; k < econ.size(); ++k) {
      econ_charts.push_back(EconomicCharts(area, econ[k], k));
    }
    std::vector<PageSection> sections;
    if (!econ.empty()) {
      sections.push_back(
          {"economic", "Economic screening", EconomicHtmlSection(area, econ, econ_charts)});
    }
    // The page is built before the economic charts join the list. They already stand in the
    // economic section, and appending them earlier would hand them to the page a second time among
    // the general charts.
    ok = files.Add(base + "-report.html", HtmlReport(area, charts, sections), &error);
    for (const std::vector<RenderedChart>& list : econ_charts) {
      charts.insert(charts.end(), list.begin(), list.end());
    }
    // One file per chart, general and economic alike: area E1 with chart id econ1-totals-c2 gives
    // E1-econ1-totals-c2.svg. The ids must differ within an area, or two charts would claim one
    // file name.
    for (std::size_t i = 0; ok && i < charts.size(); ++i) {
      ok = files.Add(base + "-" + charts[i].id + ".svg", svg::Standalone(charts[i].file), &error);
    }
  }
  if (!ok || !files.Commit(&error)) {
    *failure = {1, error};
    return false;
  }
  return true;
}

// Returns the status so that a caller can print and leave in one statement, return Fail(...).
int Fail(std::ostream& err, const Failure& f) {
  err << f.line << '\n';
  return f.status;
}

// The reports of `areas` (one combined area, or each area named): the
// --table file alone, or each area's files and the text on `out`. `region`,
// staged, goes to its name once the files are in place.
int WriteReports(const Options& o, const std::vector<AreaSummary>& areas,
                 const std::vector<std::vector<ScenarioSummary>>& econ, const JoinedMap* map,
                 StagedRegion* region, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  std::string error;
  Failure failure{0, ""};
  // The table replaces all other output: this branch returns before the area files, the region
  // commit and the text. RunCombine agrees with it by passing no region when --table is given.
  if (!o.table.empty()) {
    std::string folder, name;
    common::SplitPath(common::PathIn(o.dir, o.table), folder, name);
    OutputFiles files(folder);
    if (!files.Add(name, SummaryTableCsv(areas), &error) || !files.Commit(&error)) {
      return Fail(err, {1, error});
    }
    return 0;
  }
  if (o.formats.AnyFile()) {
    // Each area is committed on its own, so a failure at the third area leaves the files of the
    // first two in place and skips the rest.
    for (const AreaSummary& area : areas) {
      // Each area's files in a folder of their own, unless --output names one.
      const std::string dir =
          common::PathIn(o.dir, o.output.empty() ? area.name + "-report" : o.output);
      // The error code is not looked at; the test on the next line decides. A folder that is there
      // already passes, and a plain file in its place fails.
      std::filesystem::create_directories(dir, ec);
      if (!std::filesystem::is_directory(dir, ec)) {
        return Fail(err, {1, dir + ": FOLDER CANNOT BE CREATED"});
      }
      // The area's position is recovered from its address, because the loop has no counter: the
      // second area gives 1 and so econ[1]. This needs areas to be the vector being looped over
      // and econ to have an entry for every area.
      if (!WriteFiles(dir, area, econ[&area - areas.data()], o.formats, map, &failure)) {
        return Fail(err, failure);
      }
    }
  }
  if (region != nullptr && !region->Commit(&error)) return Fail(err, {1, error});
  // Text comes last, so a failed file or region leaves standard output empty.
  if (o.formats.text) {
    for (std::size_t i = 0; i < areas.size(); ++i) {
      if (i > 0) out << '\n';
      for (const std::string& line : TextReport(areas[i])) out << line << '\n';
      for (const std::string& line : EconomicTextReport(areas[i], econ[i])) out << line << '\n';
    }
    // Flushing brings out a write error that buffering would hide, such as a full disk behind a
    // redirect, while the exit status can still show it.
    out.flush();
    if (!out) return Fail(err, {1, "STANDARD OUTPUT: CANNOT BE WRITTEN"});
  }
  return 0;
}

// The folder of the region record: --output, else the records' folder, where
// a later combine finds it beside the areas.
std::string RegionFolder(const Options& o) {
  // With --combine REG and no --output, REG.db lies beside the members while its report files go
  // to REG-report. With --output both share that one folder.
  return o.output.empty() ? o.dir : common::PathIn(o.dir, o.output);
}

// --combine: the members read one after another, each summed and let go, so
// that memory holds one member's totals and the sums, not every area's.
int RunCombine(const Options& o, const RecordAccess& access, std::ostream& out, std::ostream& err) {
  const std::string region_name = record::RecordFileName(o.combine);
  const std::string region_dir = RegionFolder(o);
  const bool with_region = o.table.empty();  // --table writes its file alone
  std::string error;
  // Asked before any member is read, so a name already in use is refused at once and not after a
  // long sum.
  if (with_region && RegionNameTaken(region_dir, region_name, &error)) {
    return Fail(err, {1, error});
  }
  // When the full loader stands in, the runs arrive with their amounts; they are dropped below
  // before the summary is made.
  const RecordLoader& load = access.load_totals ? access.load_totals : access.load;
  // Other sums over the members join here, each called as a member is read.
  const std::vector<MemberVisitor> visitors;
  const bool with_map = !o.map.empty();
  Combination combination(o.combine);
  combination.Reserve(o.areas.size());
  std::vector<MapArea> map_areas;
  // The economic sums, and for --map-scenario the members' screened totals.
  std::optional<EconomicSum> economic_sum;
  // Parallel to screened_econ and filled only for --map-scenario, since keeping every member's
  // summary costs the memory that reading one at a time saves.
  std::vector<AreaSummary> screened;
  std::vector<std::vector<ScenarioSummary>> screened_econ;
  Failure failure{0, ""};
  for (const std::string& short_name : o.areas) {
    const std::string name = record::RecordFileName(short_name);
    record::AreaRecord member;
    switch (load(o.dir, name, &member, &error)) {
      case record::LoadStatus::kLoaded:
        break;
      case record::LoadStatus::kNotFound:
        return Fail(err, {2, name + ": FILE NOT FOUND"});
      default:
        return Fail(err, {2, error});
    }
    // The sums and visitors read the member in place, so they must run before it is moved from
    // further down.
    if (!combination.Add(short_name, member, &error)) return Fail(err, {2, name + ": " + error});
    for (const MemberVisitor& visit : visitors) {
      if (!visit(short_name, member, &error)) return Fail(err, {2, name + ": " + error});
    }
    // The iteration count is known only once a record has been read, so the first member sets it.
    if (!economic_sum) economic_sum.emplace(member.area.iterations);
    // A map needs a summary of every member, screened or not. Without a map, a member with no
    // screening takes the cheaper branch below.
    if (with_map || !member.economics.empty()) {
      // The totals alone are summed and joined: the runs and their
      // screenings are left out.
      AreaSummary summary;
      std::vector<ScenarioSummary> econ;
      // Copied now because the member is moved into the summary before the map area is made.
      const std::vector<record::RegionPart> leaves = member.leaves;
      member.runs.clear();
      for (record::EconomicScenario& scenario : member.economics) {
        // Scopes with run_id 0 hold the totals and stay. Those of single runs go together with the
        // runs cleared above, so that no scope is left pointing at a run that is gone.
        std::erase_if(scenario.scopes,
                      [](const record::EconomicScope& scope) { return scope.run_id != 0; });
      }
      if (!SummarizeAreaAndEconomics(short_name, std::move(member), &summary, &econ, &error)) {
        return Fail(err, {2, name + ": " + error});
      }
      // The sum and the map area take their share first; the moves below leave summary and econ
      // empty.
      economic_sum->Add(summary, econ);
      if (with_map) map_areas.push_back(MapAreaOf(summary, leaves));
      if (with_map && !o.map_scenario.empty()) {
        screened.push_back(std::move(summary));
        screened_econ.push_back(std::move(econ));
      }
    } else {
      AreaSummary named;  // listed among the areas without a screening
      named.name = short_name;
      economic_sum->Add(named, {});
    }
    // An interrupt takes effect here, between two members, while no region has been staged and no
    // file written.
    common::SafePoint();
  }
  JoinedMap map;
  // Joined before the region is staged, so a bad polygon file or an unknown scenario leaves
  // neither a record nor a report folder.
  if (with_map && !JoinMap(o, map_areas, screened, screened_econ, &map, err, &failure)) {
    return Fail(err, failure);
  }
  AreaSummary combined;
  std::vector<std::string> warnings;
  if (!combination.Finish(&combined, &error, &warnings)) return Fail(err, {2, error});
  for (const std::string& w : warnings) err << w << '\n';
  for (const std::string& line : map.unmatched) combined.warnings.push_back("Map: " + line);
  // One entry for the one combined area, present even without scenarios because WriteReports
  // indexes econ by area.
  std::vector<std::vector<ScenarioSummary>> econ(1);
  if (economic_sum) {
    std::vector<std::string> econ_warnings;
    econ[0] = economic_sum->Finish(&econ_warnings);
    for (const std::string& w : econ_warnings) err << w << '\n';
  }

  StagedRegion region;
  // Staging comes before the reports, so a region that cannot be written stops the run while no
  // report is in place yet. WriteReports gives it its final name later.
  if (with_region) {
    std::error_code ec;
    std::filesystem::create_directories(region_dir, ec);
    if (!access.write_region) return Fail(err, {1, region_name + ": CANNOT BE WRITTEN"});
    const record::AreaRecord written =
        combination.Region(access.now ? access.now() : std::string(), common::kVersion);
    if (!region.Stage(region_dir, region_name, written, access.write_region, &error)) {
      return Fail(err, {1, error});
    }
  }
  const std::vector<AreaSummary> areas = {std::move(combined)};
  const int status = WriteReports(o, areas, econ, with_map ? &map : nullptr,
                                  with_region ? &region : nullptr, out, err);
  // Goes to the error stream to keep standard output to the report text, and only after everything
  // else has succeeded.
  if (status == 0 && with_region) {
    err << common::PathIn(region_dir, region_name) << ": REGION RECORD WRITTEN ("
        << combination.members().size() << " MEMBERS, " << combination.leaf_count() << " AREAS)\n";
  }
  return status;
}

int RunUnguarded(const std::vector<std::string>& args, const RecordAccess& access,
                 std::ostream& out, std::ostream& err) {
  Options o;
  std::string error;
  if (!ParseCommandLine(args, &o, &error)) return Fail(err, {2, error});
  // Help and version are answered before the folder is checked, so they work even with a -C that
  // does not exist.
  if (o.help) {
    out << kHelp;
    return 0;
  }
  if (o.version) {
    out << "kestonr " << common::kVersion << '\n';
    return 0;
  }
  std::error_code ec;
  // An empty dir stands for the current folder, which is_directory would not accept as an empty
  // path.
  if (!std::filesystem::is_directory(o.dir.empty() ? "." : o.dir, ec)) {
    return Fail(err, {2, o.dir + ": FOLDER NOT FOUND"});
  }
  if (!o.combine.empty()) return RunCombine(o, access, out, err);

  // Every record is read and checked before anything is written.
  std::vector<AreaSummary> areas(o.areas.size());
  std::vector<std::vector<ScenarioSummary>> econ(o.areas.size());
  Failure failure{0, ""};
  for (std::size_t i = 0; i < o.areas.size(); ++i) {
    // Uses the full loader, not load_totals, because these reports cover the runs with their
    // amounts too.
    if (!LoadArea(o, o.areas[i], access.load, &areas[i], &econ[i], &failure)) {
      return Fail(err, failure);
    }
    common::SafePoint();
  }
  return WriteReports(o, areas, econ, nullptr, nullptr, out, err);
}

}  // namespace

// Leaves the region writer and the clock empty, so --combine is refused with status 1 unless
// --table is given, which writes no region.
int Run(const std::vector<std::string>& args, const RecordLoader& load, std::ostream& out,
        std::ostream& err) {
  RecordAccess access;
  access.load = load;
  return Run(args, access, out, err);
}

int Run(const std::vector<std::string>& args, const RecordAccess& access, std::ostream& out,
        std::ostream& err) {
  // What nothing else catches (memory exhausted) still ends with one line.
  try {
    return RunUnguarded(args, access, out, err);
  } catch (const std::exception& e) {
    // Only standard exceptions end here. common::Interrupted is handled in main, so it must stay
    // outside std::exception to get past this handler.
    return Fail(err, {1, std::string("kestonr: ") + e.what()});
  }
}

}  // namespace report
