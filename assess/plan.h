#pragma once
// A batch plan: one assessment area and its model runs as a TOML file, the
// answers of the start-an-area and run-a-model dialogues written down once.
//
//   [area]
//   short_name = "TRACT1"     1 to 8 letters, digits, _ or -, kept as written
//   iterations = 4999         optional (4999), 1 to 4999
//   requested_by = "..."      a text
//   area_name = "..."         a text
//   seed = 12345              1 to 2147483646, the seed of the area's first run,
//                             or { base = B, stream = k, streams = T } (an
//                             independent stream, assess/stream_seed.h)
//   resume = false            optional: continue the area's record
//   tract_id = "AZ-17"        optional: the tract id (common/tract_id.h); a
//                             record that holds one must hold the same
//   sync = "plan-end"         optional ("plan-end"): the area's files and
//                             record synced to disk once, at the plan's end
//                             (where the record can use SQLite's WAL), or
//                             "each-step": after every step, as the dialogue
//   [[run]]                   up to 10,000 of them, done in order
//   model = 17                1 to 99
//   quantiles = [1, 3, 8]     3, 5 or 9 counts, 0 to 499, non-decreasing
//   p0 = 0.2                  optional: the fixed probability of zero deposits, 0 to 1
//   add = true                optional (true): add the run to the area totals
//
// A plan states the values the run uses: integers are TOML integers, nothing
// is rounded or clamped, and p0 goes from its written digits straight to the
// nearest 4-byte real, as a typed answer does (never through a double). A
// text holds what a typed answer can: at most 255 bytes, no line end or NUL,
// no leading or trailing blank or tab, no leading double quote.
//
// Every problem is one line "FILE:LINE:COLUMN: message", placed at the key or
// value it concerns (a missing key at its table's header); all problems of a
// plan are listed, in the order of their places.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assess/run_dialogue.h"
#include "assess/state.h"
#include "record/area_record.h"

namespace assess {

/// A line and column of the plan file, both from 1 (columns count characters).
/// The most runs one plan may hold; a plan of more is refused before it is
/// read further (the tree of a huge plan would take memory out of all
/// proportion, and no area needs that many runs).
inline constexpr std::size_t kMaxPlanRuns = 10000;

struct PlanPlace {
  int line = 1;
  int column = 1;
};

struct PlanArea {
  std::string short_name;
  int iterations = kMaxIterations;
  std::string requested_by;
  std::string area_name;
  /// The seed of the area's first run: the seed given, or the stream's start.
  std::int32_t seed = 0;
  std::optional<record::StreamSeed> stream;
  bool resume = false;
  std::string tract_id;         ///< empty: none given
  bool sync_each_step = false;  ///< sync = "each-step"
  /// Where each value stands (the [area] header for one left out).
  PlanPlace place, short_name_place, iterations_place, requested_by_place, area_name_place,
      seed_place, tract_id_place;
};

struct PlanRun {
  int model = 0;
  std::vector<int> quantiles;
  std::optional<float> p0;  ///< empty: the default
  bool add = true;
  /// Where each value stands (the [[run]] header for one left out).
  PlanPlace place, model_place, quantiles_place, p0_place, add_place;
};

struct Plan {
  std::string file;  ///< the plan's name as given, the first field of its messages
  PlanArea area;
  std::vector<PlanRun> runs;
};

/// "FILE:LINE:COLUMN: message" for `plan`.
std::string PlanMessage(const Plan& plan, PlanPlace place, std::string_view message);

/// Reads the plan text `contents` of the file `file` into `plan`. false with
/// the problem lines appended to `problems`; `plan` then holds what could be
/// read.
bool ParsePlan(std::string_view file, std::string_view contents, Plan& plan,
               std::vector<std::string>& problems);

/// Reads and checks each run's model definition and parameter file in the
/// folder `dir` as the run will read them, and that the short name names no
/// folder there. false with "run 2: model 77: 77.DEF: FILE NOT FOUND"-like
/// problem lines appended to `problems`.
bool CheckPlanFiles(const Plan& plan, const std::string& dir, std::vector<std::string>& problems);

/// Reads the plan file `path` (named so in the messages), parses it and checks
/// the files of the runs that parsed in `dir`. false with every problem, in
/// the order of their places, appended to `problems` ("<path>: FILE NOT
/// FOUND" or "<path>: CANNOT BE READ" alone when the plan cannot be read).
bool LoadPlan(const std::string& path, const std::string& dir, Plan& plan,
              std::vector<std::string>& problems);

/// The answers the run-a-model dialogue would have taken for `run`; `seed`
/// for the run that seeds the generator.
RunAnswers PlanRunAnswers(const PlanRun& run, std::optional<std::int32_t> seed);

}  // namespace assess
