/*
 * Decides, for each run a plan lists, whether it is skipped, only added or still run, by holding
 * the plan against the area's record. CompareWithRecord goes through the area's texts, iteration
 * count, tract id and seed, then the runs position by position, and stops at the first mismatch.
 * The helpers compare exactly and render the recorded value much as a plan would write it, so a
 * refusal can be set beside the plan's line. Plan and record are only read; the result holds
 * either the steps or a refusal.
 */
#include "assess/plan_resume.h"

#include <bit>
#include <cstdint>
#include <optional>

#include "common/control_escape.h"
#include "common/format.h"

namespace assess {
namespace {

// A record's text in a message, its control characters escaped: it reaches
// a terminal.
std::string Quoted(const std::string& text) { return "\"" + common::EscapeControls(text) + "\""; }

// Follows the notation of a plan's quantiles, such as [1, 3, 9]; no counts give [].
std::string CountsText(const std::vector<int>& counts) {
  std::string text = "[";
  for (std::size_t i = 0; i < counts.size(); ++i)
    text += (i == 0 ? "" : ", ") + std::to_string(counts[i]);
  return text + "]";
}

// The shortest digits that read back to the same float, as a plan writes it.
std::string ProbabilityText(const std::optional<float>& p0) {
  if (!p0) return "the default";
  return common::ShortestReal(*p0);
}

// Compares bits, without tolerance: 0.2 and the next float up, 0.20000002, differ, and so would 0
// and -0. Two absent values match, but an absent one never matches a given one, whatever number
// the default stands for.
bool SameProbability(const std::optional<float>& a, const std::optional<float>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || std::bit_cast<std::uint32_t>(*a) == std::bit_cast<std::uint32_t>(*b);
}

std::string StreamText(const record::StreamSeed& s) {
  return "{ base = " + std::to_string(s.base) + ", stream = " + std::to_string(s.stream) +
         ", streams = " + std::to_string(s.streams) + " }";
}

bool SameStream(const record::StreamSeed& a, const record::StreamSeed& b) {
  return a.base == b.base && a.stream == b.stream && a.streams == b.streams;
}

// The seed as the record holds it, when it differs from the plan's; empty
// when they agree. A record without runs and without a stream holds no seed.
std::string SeedDifference(const PlanArea& area, const record::AreaRecord& held) {
  const std::optional<record::StreamSeed>& stream = held.state.stream;
  if (stream && (!area.stream || !SameStream(*stream, *area.stream))) return StreamText(*stream);
  // From here on a recorded stream equals the plan's, and without runs there is no first state to
  // check.
  if (held.runs.empty()) return "";
  if (!stream && area.stream) {
    return "the seed " + std::to_string(held.runs[0].seed_state) + ", not a stream";
  }
  // Equal streams come through here too: the first run's recorded state must still be the start
  // held in the plan's seed.
  if (held.runs[0].seed_state != area.seed) return std::to_string(held.runs[0].seed_state);
  return "";
}

// Builds a new result with empty steps, so steps gathered before the mismatch are dropped.
ResumeDecision Refuse(const Plan& plan, PlanPlace place, const std::string& message) {
  return {{}, PlanMessage(plan, place, message)};
}

}  // namespace

ResumeDecision CompareWithRecord(const Plan& plan, const record::AreaRecord& held) {
  const PlanArea& area = plan.area;
  const record::AreaInfo& info = held.area;
  if (info.short_name != area.short_name) {
    return Refuse(plan, area.short_name_place,
                  "area: short_name: the record holds " + Quoted(info.short_name));
  }
  if (info.requester != area.requested_by) {
    return Refuse(plan, area.requested_by_place,
                  "area: requested_by: the record holds " + Quoted(info.requester));
  }
  if (info.area_name != area.area_name) {
    return Refuse(plan, area.area_name_place,
                  "area: area_name: the record holds " + Quoted(info.area_name));
  }
  if (info.iterations != area.iterations) {
    return Refuse(plan, area.iterations_place,
                  "area: iterations: the record holds " + std::to_string(info.iterations));
  }
  // A tract id the record holds is the area's: the plan must name the same.
  if (!info.tract_id.empty() && info.tract_id != area.tract_id) {
    // A plan that leaves the id out is refused as well, while a plan that gives one to a record
    // without any passes.
    return Refuse(plan, area.tract_id_place,
                  "area: tract_id: the record holds " + Quoted(info.tract_id));
  }
  if (const std::string seed = SeedDifference(area, held); !seed.empty()) {
    return Refuse(plan, area.seed_place, "area: seed: the record holds " + seed);
  }

  ResumeDecision decision;
  for (std::size_t i = 0; i < plan.runs.size(); ++i) {
    // With one recorded run and three planned, the entries at index 1 and 2 end here.
    if (i >= held.runs.size()) {
      decision.steps.push_back(ResumeStep::kRun);
      continue;
    }
    const PlanRun& run = plan.runs[i];
    const record::Run& done = held.runs[i];
    const std::string scope = "run " + std::to_string(i + 1) + ": ";
    if (done.model != run.model) {
      return Refuse(plan, run.model_place,
                    scope + "model: the record holds model " + std::to_string(done.model));
    }
    if (done.quantiles != run.quantiles) {
      return Refuse(plan, run.quantiles_place,
                    scope + "quantiles: the record holds " + CountsText(done.quantiles));
    }
    if (!SameProbability(done.p0, run.p0)) {
      return Refuse(plan, run.p0_place, scope + "p0: the record holds " + ProbabilityText(done.p0));
    }
    const bool added = done.added_at.has_value();
    // No step takes an addition back, so a run already in the totals cannot satisfy add = false.
    if (added && !run.add) {
      return Refuse(plan, run.add_place, scope + "add: the record holds the run added");
    }
    if (!added && run.add) {
      // Only the pending run's amounts are still at hand to be added.
      if (held.state.pending_run != done.run_id) {
        return Refuse(plan, run.add_place,
                      scope + "add: the record holds the run not added, and it can no longer be");
      }
      decision.steps.push_back(ResumeStep::kAdd);
      continue;
    }
    // Either added as wanted or kept apart as wanted; a pending run with add = false also ends
    // here.
    decision.steps.push_back(ResumeStep::kSkip);
  }
  // Checked after the loop, so a mismatch at a shared position is reported first. With three
  // planned and four recorded runs, index 3 is the surplus one, named run 4 and placed at the last
  // planned run's header.
  if (held.runs.size() > plan.runs.size()) {
    const record::Run& extra = held.runs[plan.runs.size()];
    const PlanPlace place = plan.runs.empty() ? area.place : plan.runs.back().place;
    return Refuse(plan, place,
                  "run " + std::to_string(plan.runs.size() + 1) +
                      ": the record holds a run of model " + std::to_string(extra.model) +
                      " that the plan does not list");
  }
  return decision;
}

}  // namespace assess
