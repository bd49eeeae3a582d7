/*
 * Checks CompareWithRecord by parsing one plan text and holding it against records built by hand.
 * WholeRecord agrees with the plan in full; RecordAfter cuts it back to an earlier stage, and the
 * refusal cases each spoil one thing in a new copy. The expected refusals are whole messages, so
 * they also pin down the places ParsePlan assigns and the way recorded values are rendered.
 */
#include "assess/plan_resume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace assess {
namespace {

using Step = ResumeStep;

const char kPlan[] =
    "[area]\n"                          // 1
    "short_name = \"TRACT1\"\n"         // 2
    "iterations = 1000\n"               // 3
    "requested_by = \"A. Assessor\"\n"  // 4
    "area_name = \"Tract 1\"\n"         // 5
    "seed = 12345\n"                    // 6
    "resume = true\n"                   // 7
    "[[run]]\n"                         // 8
    "model = 17\n"                      // 9
    "quantiles = [1, 3, 8]\n"           // 10
    "[[run]]\n"                         // 11
    "model = 28\n"                      // 12
    "quantiles = [0, 1, 2, 4, 8]\n"     // 13
    "p0 = 0.2\n"                        // 14
    "add = false\n"                     // 15
    "[[run]]\n"                         // 16
    "model = 18\n"                      // 17
    "quantiles = [2, 2, 5]\n";          // 18

Plan ReadPlan(const std::string& text) {
  Plan plan;
  std::vector<std::string> problems;
  // A failed parse appends its problem lines, so problems[0] exists whenever the message is built.
  // The check is the non-fatal kind because a fatal one cannot be used in a function that returns
  // a value.
  EXPECT_TRUE(ParsePlan("plan.toml", text, plan, problems)) << problems[0];
  return plan;
}

// The time of addition is one fixed text, since the comparison only asks whether there is one.
record::Run RecordedRun(int run_id, int model, std::vector<int> quantiles, std::optional<float> p0,
                        bool added, std::int32_t seed_state) {
  record::Run run;
  run.run_id = run_id;
  run.model = model;
  run.quantiles = std::move(quantiles);
  run.p0 = p0;
  if (added) run.added_at = "2026-12-24T09:15:02+01:00";
  run.seed_state = seed_state;
  return run;
}

// The record of the whole plan, written by hand: the first run added, the
// second kept apart, the third added.
record::AreaRecord WholeRecord() {
  // Stream, tract id and pending run are left unset: the record starts from a plain seed and has
  // no run waiting to be added.
  record::AreaRecord held;
  held.area.short_name = "TRACT1";
  held.area.requester = "A. Assessor";
  held.area.area_name = "Tract 1";
  held.area.request_date = "12-24-2026";
  held.area.iterations = 1000;
  // This seed state has to equal the plan's seed; those of the later runs are not compared and may
  // be arbitrary.
  held.runs.push_back(RecordedRun(1, 17, {1, 3, 8}, std::nullopt, true, 12345));
  held.runs.push_back(RecordedRun(2, 28, {0, 1, 2, 4, 8}, 0.2f, false, 99));
  held.runs.push_back(RecordedRun(3, 18, {2, 2, 5}, std::nullopt, true, 1234));
  return held;
}

// The record after `runs` runs, the last of them not yet added when `pending`.
record::AreaRecord RecordAfter(std::size_t runs, bool pending) {
  record::AreaRecord held = WholeRecord();
  // Keeps the first runs and drops the rest; zero leaves an area that was started but never run.
  held.runs.resize(runs);
  if (pending && runs > 0) {
    // The missing addition and the pending id go together: without the id, a run the plan wants
    // added would be refused instead of getting kAdd. For run 2, which was never added, only the
    // id changes.
    held.runs.back().added_at.reset();
    held.state.pending_run = held.runs.back().run_id;
  }
  return held;
}

TEST(PlanResumeTest, WhatTheRecordHoldsIsNotDoneAgain) {
  const Plan plan = ReadPlan(kPlan);
  struct Case {
    const char* what;
    record::AreaRecord held;
    std::vector<Step> steps;
  };
  // Being pending is not enough for kAdd: run 2 is pending in the fourth case, yet add = false in
  // the plan makes it kSkip. In the fifth case only run 3 is both pending and wanted in the
  // totals.
  const Case cases[] = {
      {"area started, nothing run", RecordAfter(0, false), {Step::kRun, Step::kRun, Step::kRun}},
      {"run 1 done and added", RecordAfter(1, false), {Step::kSkip, Step::kRun, Step::kRun}},
      {"run 1 done, stopped before its addition",
       RecordAfter(1, true),
       {Step::kAdd, Step::kRun, Step::kRun}},
      {"run 2 done, kept apart as the plan says",
       RecordAfter(2, true),
       {Step::kSkip, Step::kSkip, Step::kRun}},
      {"run 3 done, stopped before its addition",
       RecordAfter(3, true),
       {Step::kSkip, Step::kSkip, Step::kAdd}},
      {"the whole plan done", RecordAfter(3, false), {Step::kSkip, Step::kSkip, Step::kSkip}},
  };
  for (const Case& c : cases) {
    const ResumeDecision decision = CompareWithRecord(plan, c.held);
    EXPECT_EQ("", decision.refusal) << c.what;
    EXPECT_EQ(c.steps, decision.steps) << c.what;
  }
}

// Each change touches a record that otherwise agrees with the plan, so the message can only come
// from that change.
TEST(PlanResumeTest, TheFirstDifferenceRefusesThePlan) {
  struct Case {
    std::function<void(record::AreaRecord&)> change;
    std::string refusal;
  };
  const Case cases[] = {
      {[](record::AreaRecord& h) { h.area.short_name = "tract1"; },
       "plan.toml:2:14: area: short_name: the record holds \"tract1\""},
      {[](record::AreaRecord& h) { h.area.requester = "B. Assessor"; },
       "plan.toml:4:16: area: requested_by: the record holds \"B. Assessor\""},
      {[](record::AreaRecord& h) { h.area.area_name = "Tract 2"; },
       "plan.toml:5:13: area: area_name: the record holds \"Tract 2\""},
      // The record's texts reach a terminal with their controls escaped.
      {[](record::AreaRecord& h) { h.area.requester = "B\x1B]0;x\x07\n"; },
       "plan.toml:4:16: area: requested_by: the record holds \"B\\u001B]0;x\\u0007\\n\""},
      {[](record::AreaRecord& h) {
         // The literal is split because a hex escape takes in every hex digit that follows:
         // written together, \x9B2 would be read as one escape. The two bytes are the UTF-8 form
         // of the control character U+009B.
         h.area.area_name =
             "\xC2\x9B"
             "2J\r";
       },
       "plan.toml:5:13: area: area_name: the record holds \"\\u009B2J\\r\""},
      {[](record::AreaRecord& h) { h.area.iterations = 4999; },
       "plan.toml:3:14: area: iterations: the record holds 4999"},
      {[](record::AreaRecord& h) { h.runs[0].seed_state = 54321; },
       "plan.toml:6:8: area: seed: the record holds 54321"},
      {[](record::AreaRecord& h) {
         // The base equals the plan's plain seed and the first run's state still matches, yet a
         // recorded stream is refused against a plan without one.
         h.state.stream = record::StreamSeed{12345, 0, 10};
       },
       "plan.toml:6:8: area: seed: the record holds { base = 12345, stream = 0, streams = 10 }"},
      {[](record::AreaRecord& h) { h.runs[1].model = 18; },
       "plan.toml:12:9: run 2: model: the record holds model 18"},
      {[](record::AreaRecord& h) {
         h.runs[0].quantiles = {1, 3, 9};
       },
       "plan.toml:10:13: run 1: quantiles: the record holds [1, 3, 9]"},
      {[](record::AreaRecord& h) {
         h.runs[1].quantiles = {0, 1, 2};
       },
       "plan.toml:13:13: run 2: quantiles: the record holds [0, 1, 2]"},
      {[](record::AreaRecord& h) { h.runs[1].p0.reset(); },
       "plan.toml:14:6: run 2: p0: the record holds the default"},
      {[](record::AreaRecord& h) { h.runs[1].p0 = 0.25f; },
       "plan.toml:14:6: run 2: p0: the record holds 0.25"},
      // The float just above 0.2: the same to a loose comparison, not the same value.
      {[](record::AreaRecord& h) { h.runs[1].p0 = std::nextafter(0.2f, 1.0f); },
       "plan.toml:14:6: run 2: p0: the record holds 0.20000002"},
      {[](record::AreaRecord& h) { h.runs[0].p0 = 0.2f; },
       "plan.toml:8:1: run 1: p0: the record holds 0.2"},
      {[](record::AreaRecord& h) { h.runs[1].added_at = "2026-12-24T09:20:00+01:00"; },
       "plan.toml:15:7: run 2: add: the record holds the run added"},
      // Run 1 kept apart and overwritten by run 2: it can no longer be added.
      {[](record::AreaRecord& h) { h.runs[0].added_at.reset(); },
       "plan.toml:8:1: run 1: add: the record holds the run not added, and it can no longer be"},
      {[](record::AreaRecord& h) {
         // A fourth run after three that match gets past the loop and is caught by the count
         // check, placed at the header of the plan's last run.
         h.runs.push_back(RecordedRun(4, 17, {1, 1, 1}, std::nullopt, true, 777));
       },
       "plan.toml:16:1: run 4: the record holds a run of model 17 that the plan does not list"},
  };
  const Plan plan = ReadPlan(kPlan);
  for (const Case& c : cases) {
    // Built anew for each case, as the change alters it in place.
    record::AreaRecord held = WholeRecord();
    c.change(held);
    const ResumeDecision decision = CompareWithRecord(plan, held);
    EXPECT_EQ(c.refusal, decision.refusal);
    // Holds even where steps had been gathered before the mismatch, as with the surplus fourth
    // run.
    EXPECT_TRUE(decision.steps.empty()) << c.refusal;
  }
}

TEST(PlanResumeTest, StreamSeedsCompareAsWritten) {
  std::string text = kPlan;
  // The 12 is the length of "seed = 12345". The replacement stays on one line, so the seed's value
  // is still at 6:8.
  text.replace(text.find("seed = 12345"), 12, "seed = { base = 12345, stream = 3, streams = 10 }");
  const Plan plan = ReadPlan(text);
  record::AreaRecord held = RecordAfter(1, false);
  // Taken from the parsed plan, which holds the stream's start here, so that the first run's state
  // agrees and only the stream can differ.
  held.runs[0].seed_state = plan.area.seed;
  held.state.stream = record::StreamSeed{12345, 3, 10};
  EXPECT_EQ("", CompareWithRecord(plan, held).refusal);

  // The first state still matches; the stream number alone, 4 against 3, must bring the refusal.
  held.state.stream->stream = 4;
  EXPECT_EQ(
      "plan.toml:6:8: area: seed: the record holds { base = 12345, stream = 4, streams = 10 }",
      CompareWithRecord(plan, held).refusal);

  // The same first state from a plain seed is still another seed.
  held.state.stream.reset();
  EXPECT_EQ("plan.toml:6:8: area: seed: the record holds the seed " +
                std::to_string(plan.area.seed) + ", not a stream",
            CompareWithRecord(plan, held).refusal);

  // An area started but never run holds no seed to differ from.
  EXPECT_EQ("", CompareWithRecord(plan, RecordAfter(0, false)).refusal);
}

}  // namespace
}  // namespace assess
