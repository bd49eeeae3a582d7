/*
 * Drives option 2 end to end against a temporary directory: scripted console answers go into
 * RunModel, and the tests then check the transcript, the program's state and the files written.
 * The fixture sets up the normal table, a small model 7 and an open area "A" with five iterations,
 * so a test supplies just its answers. The generator state stays in the program from one run to
 * the next, and the dialogue asks for a seed only while it is 0, so a test that runs twice must
 * set it to match its script. The last test calls RunWithAnswers and AddRunWith directly, with no
 * dialogue.
 */
#include "assess/run_model.h"

#include <gtest/gtest.h>

#include "assess/model_params.h"
#include "assess/results_file.h"
#include "assess/test_fixture.h"
#include "assess/totals_add.h"
#include "common/clock.h"
#include "common/model_param_file.h"
#include "common/normal_table.h"
#include "tests/support/memory_console.h"
#include "tests/support/temp_dir.h"

namespace assess {
namespace {

// Must agree with Mod7: one metal and the two codes 19 and 2 go with nvar = 2, since the loader
// wants NVAR to equal the number of metals + 1. The refusal case with three metals breaks exactly
// this.
constexpr const char* kDef7 = "MOD7.GT\r\nMOD7.PAR\r\nTEST MODEL\r\n1\r\n19,2\r\n";

// One suite, tonnage and copper, identity factor.
std::string Mod7() {
  // The single suite has proportion 1, so it takes the whole probability range. With the identity
  // factor each variable follows its own normal deviate, and tonnage and copper are drawn
  // independently.
  LoadedModel m;
  m.nsuite = 1;
  m.nvar = 2;
  m.proportion[0] = 1.0f;
  m.factor[0][0][0] = m.factor[0][1][1] = 1.0f;
  // Both quantile rows rise steadily over the 26 points: tonnage from 1000 to 26000, copper from
  // 0.1 to 2.6. The copper figure is a percentage of the tonnage, so a deposit of 10000 at 1.0
  // adds 100 to copper.
  for (int l = 0; l < 26; ++l) {
    m.quantile[0][0][l] = 1000.0f * (l + 1);
    m.quantile[0][1][l] = 0.1f * (l + 1);
  }
  return common::ModelParameterText(m);
}

// Fixture for the runs: each test begins with a loadable model 7 and no run made yet, so the first
// dialogue asks for a seed unless the test sets the generator itself.
class RunModelTest : public KestonbTest {
 protected:
  // The table is copied first because LoadNormalTable reads it from the test's directory. ASSERT
  // stops the test there on failure, as every draw depends on the table.
  void SetUp() override {
    dir_.CopyIn(support::SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT");
    std::string error;
    ASSERT_TRUE(common::LoadNormalTable(dir_.path(), program_.normal, &error)) << error;
    dir_.Write("7.DEF", kDef7);
    dir_.Write("MOD7.PAR", Mod7());
    // Five iterations keep the runs short and fix the sizes checked later: five amount records in
    // A.SCR, and five count draws in the total of draws.
    program_.area = {"A", "R", "F", "03-03-1994", 5, true};
  }

  // Runs one whole dialogue. The check on remaining() fails when an answer is left over, which
  // means that a question the script expected was not asked. The transcript is cleared first, so
  // Contains sees this run alone.
  void Run(std::initializer_list<std::string_view> answers) {
    con_.ClearTranscript();
    con_.Script(answers);
    RunModel(program_, env_);
    EXPECT_EQ(0u, con_.remaining());
  }

  // Everything a refused run must leave as it was.
  struct Snapshot {
    RunSettings run;
    std::array<float, kCounts> model_prob;
    std::array<std::int16_t, kCounts> model_freq;
    float total_deposits;
    std::int32_t generator;
    bool run_to_add;
    // The contents of A.SCR and A.7, so a refused run that rewrites either file with other bytes
    // is noticed as well as one that changes memory.
    std::string scratch, printout;
  };
  Snapshot Take() const {
    return {program_.run,
            program_.counts.model_prob,
            program_.counts.model_freq,
            program_.counts.total_deposits,
            program_.generator,
            program_.run_to_add,
            dir_.Read("A.SCR"),
            dir_.Read("A.7")};
  }
  // Compares field by field so that a failure names the value that moved; `what` tells which case
  // of a table was running.
  void ExpectSame(const Snapshot& a, const Snapshot& b, const std::string& what) {
    EXPECT_EQ(a.run.model_number, b.run.model_number) << what;
    EXPECT_EQ(a.run.num_quantiles, b.run.num_quantiles) << what;
    EXPECT_EQ(a.run.quantiles, b.run.quantiles) << what;
    EXPECT_EQ(a.run.p0, b.run.p0) << what;
    EXPECT_EQ(a.model_prob, b.model_prob) << what;
    EXPECT_EQ(a.model_freq, b.model_freq) << what;
    EXPECT_EQ(a.total_deposits, b.total_deposits) << what;
    EXPECT_EQ(a.generator, b.generator) << what;
    EXPECT_EQ(a.run_to_add, b.run_to_add) << what;
    EXPECT_EQ(a.scratch, b.scratch) << what;
    EXPECT_EQ(a.printout, b.printout) << what;
  }
};

TEST_F(RunModelTest, DialogueMessagesInOrder) {
  // Each refused answer is followed by another try at the same question. "500,-1,1" breaks all
  // three rules for quantiles but brings just the message about the maximum, so that check comes
  // first; "-1,0,1" is in order and fails only for its sign, and "3,2,5" only for its order.
  // "-1.0" is refused although "-1" is accepted, and the seed -5 is out of range but brings no
  // message.
  Run({"0", "100", "7", "4", "3", "500,-1,1", "-1,0,1", "3,2,5", "1,3,8", "1.5", "-1.0", "", "-5"});
  // The whole transcript is compared, which also pins the blank lines and the order of the
  // PROCESSING lines: copper comes before tonnes although tonnage is the model's first variable.
  EXPECT_EQ(
      "ENTER MODEL NUMBER(1-99): 0\n"
      "INVALID MODEL NUMBER - TRY AGAIN\n"
      "ENTER MODEL NUMBER(1-99): 100\n"
      "INVALID MODEL NUMBER - TRY AGAIN\n"
      "ENTER MODEL NUMBER(1-99): 7\n"
      " \n"
      "ENTER NUMBER OF QUANTILES TO BE SPECIFIED\n"
      "FOR THE DISTRIBUTION OF THE NUMBER OF DEPOSITS(3,5, OR 9):4\n"
      "ENTER ESTIMATED NUMBER OF DEPOSITS FOR FOLLOWING LEVELS:\n"
      "INVALID RESPONSE - USE 3 OR 5 OR 9 \n"
      " \n"
      "ENTER NUMBER OF QUANTILES TO BE SPECIFIED\n"
      "FOR THE DISTRIBUTION OF THE NUMBER OF DEPOSITS(3,5, OR 9):3\n"
      "ENTER ESTIMATED NUMBER OF DEPOSITS FOR FOLLOWING LEVELS:\n"
      "90%,50%,10% (NON-DECREASING SEQUENCE AND MAXIMUM MUST BE < 500)\n"
      "? 500,-1,1\n"
      " TOO MANY DEPOSITS (MAXIMUM < 500)\n"
      "ENTER ESTIMATED NUMBER OF DEPOSITS FOR FOLLOWING LEVELS:\n"
      "90%,50%,10% (NON-DECREASING SEQUENCE AND MAXIMUM MUST BE < 500)\n"
      "? -1,0,1\n"
      " NUMBER OF DEPOSITS MUST NOT BE NEGATIVE\n"
      "ENTER ESTIMATED NUMBER OF DEPOSITS FOR FOLLOWING LEVELS:\n"
      "90%,50%,10% (NON-DECREASING SEQUENCE AND MAXIMUM MUST BE < 500)\n"
      "? 3,2,5\n"
      "SEQUENCE MUST BE NON-DECREASING\n"
      "ENTER ESTIMATED NUMBER OF DEPOSITS FOR FOLLOWING LEVELS:\n"
      "90%,50%,10% (NON-DECREASING SEQUENCE AND MAXIMUM MUST BE < 500)\n"
      "? 1,3,8\n"
      "\n"
      "TO FIX THE PROBABILITY OF ZERO DEPOSITS,\n"
      "ENTER PROBABILITY BETWEEN 0 AND 1\n"
      "OR ENTER -1 OR RETURN FOR DEFAULT: ? 1.5\n"
      "INVALID RESPONSE\n"
      "TO FIX THE PROBABILITY OF ZERO DEPOSITS,\n"
      "ENTER PROBABILITY BETWEEN 0 AND 1\n"
      "OR ENTER -1 OR RETURN FOR DEFAULT: ? -1.0\n"
      "INVALID RESPONSE\n"
      "TO FIX THE PROBABILITY OF ZERO DEPOSITS,\n"
      "ENTER PROBABILITY BETWEEN 0 AND 1\n"
      "OR ENTER -1 OR RETURN FOR DEFAULT: ? \n"
      "ENTER SEED NUMBER:(POSITIVE AND < 2147483647) -5\n"
      "PROCESSING EACH METAL \n"
      "PROCESSING COPPER\n"
      "PROCESSING TONNES\n",
      con_.transcript());
  EXPECT_EQ(5, con_.bells());  // two, two, one
  EXPECT_EQ(7, program_.run.model_number);
  EXPECT_EQ(3, program_.run.num_quantiles);
  EXPECT_EQ((std::array<std::int16_t, 9>{1, 3, 8}), program_.run.quantiles);
  EXPECT_FALSE(program_.run.p0);     // the default
  EXPECT_NE(0, program_.generator);  // seeded with 987 and advanced
  EXPECT_TRUE(program_.run_to_add);
  // Six records of 184 bytes, one 4-byte float for each of 46 commodities: record 1, then records
  // 2 to 6 for the five iterations.
  EXPECT_EQ(184u * 6, dir_.Read("A.SCR").size());
  EXPECT_NE("", dir_.Read("A.7"));
}

TEST_F(RunModelTest, ZeroProbabilityAnswers) {
  struct Case {
    const char* answer;
    std::optional<float> p0;  ///< empty: the default
  };
  // Text that is not a number reads as 0, so "ABC" fixes the probability at zero, while a bare
  // return leaves it unset. The two must stay apart, as an empty p0 selects the default.
  for (const Case& c : {Case{"0", 0.0f}, Case{"1", 1.0f}, Case{"0.25", 0.25f}, Case{"ABC", 0.0f},
                        Case{"-1", std::nullopt}, Case{"", std::nullopt}}) {
    // Set again on each pass because the run before has advanced it. Any value but 0 suppresses
    // the seed question, which the four-answer script relies on.
    program_.generator = 5;
    Run({"7", "3", "1,3,8", c.answer});  // a seeded generator: no seed question
    EXPECT_EQ(c.p0, program_.run.p0) << c.answer;
    EXPECT_FALSE(con_.Contains("SEED")) << c.answer;
  }
}

// Compares end states instead of a stored number: two runs with the same answers and the same seed
// make the same draws and finish in the same state, so equality shows that 0 was replaced by 987.
TEST_F(RunModelTest, SeedOutsideItsRangeIs987) {
  Run({"7", "3", "0,0,1", "", "0"});
  const std::int32_t from_zero = program_.generator;
  // The first run left the generator seeded; without this reset the second dialogue would not ask
  // for the seed and "987" would stay unread.
  program_.generator = 0;
  Run({"7", "3", "0,0,1", "", "987"});
  EXPECT_EQ(from_zero, program_.generator);
}

TEST_F(RunModelTest, RefusalLineStaysInViewAfterALongDialogue) {
  // Enough answers refused that the dialogue reaches the bottom of the screen:
  // the key-wait text at row 24 must not cover the line that says why.
  std::remove(dir_.File("7.DEF").c_str());
  // Seeded, so the nine answers end with the zero probability. Each "1,2" gives two values where
  // three are wanted and is refused, which pushes the text down the screen; the last empty entry
  // is the key press.
  program_.generator = 5;
  Run({"7", "3", "1,2", "1,2", "1,2", "1,2", "1,2", "1,2,3", "", ""});
  ASSERT_EQ(10u, con_.snapshots());  // nine answers, then the key wait
  // Row 0 means the line was not found. The search looks at the last snapshot, taken at the key
  // wait, because the line might have been visible earlier and then been overwritten.
  int row = 0;
  for (int r = 1; r <= 25; ++r) {
    if (con_.SnapshotText(-1, r, 1, 21) == "7.DEF: FILE NOT FOUND") row = r;
  }
  EXPECT_NE(0, row) << con_.transcript();
  EXPECT_NE(24, row);
  EXPECT_EQ("Press any key to continue.", con_.SnapshotText(-1, 24, 1, 26));
}

TEST_F(RunModelTest, RefusedRunsChangeNothing) {
  // A good run first, so there is something to lose: a run waiting to be added, a nonzero
  // generator, a fixed probability and both output files. Against a fresh program, a refusal that
  // reset the state could pass.
  Run({"7", "3", "1,3,8", "0.25", "12345"});
  ASSERT_TRUE(program_.run_to_add);

  struct Case {
    std::string def, par;  // what 7.DEF and MOD7.PAR hold ("-": missing)
    std::vector<std::string_view> answers;
    std::vector<std::string> lines;
    bool unseeded;  // the generator is 0 and the dialogue asks for a seed
  };
  std::string big = Mod7();
  // Replaces 17 characters at the start of the second line with 17 others, so every later field
  // keeps its column and the size of the value is the one thing wrong.
  big.replace(big.find("\r\n") + 2, 17, "1000000000000000.");
  // The cases follow the checks through the run: files missing, count table inconsistent,
  // definition out of range, parameters that disagree, end early or are too large. All of them
  // stop before the simulation, the point after which the state is no longer kept.
  const Case cases[] = {
      {"-", Mod7(), {"7", "3", "1,2,3", ""}, {"7.DEF: FILE NOT FOUND"}, false},
      {kDef7, "-", {"7", "3", "1,2,3", ""}, {"DATA FILE IS MISSING FOR MODEL  7 "}, false},
      {kDef7,
       Mod7(),
       {"7", "3", "0,0,0", "0.5"},
       {" DIST. OF DEPOSIT NUMBER INCONSISTENTLY SPECIFIED."},
       false},
      {kDef7,
       Mod7(),
       {"7", "3", "0,0,0", "1"},
       {" DIST. OF DEPOSIT NUMBER INCONSISTENTLY SPECIFIED."},
       false},
      {"MOD7.GT\r\nMOD7.PAR\r\nT\r\n12\r\n",
       Mod7(),
       {"7", "3", "1,2,3", ""},
       {"7.DEF: NUMBER OF METALS 12 IS OUTSIDE 0 TO 9"},
       false},
      {"MOD7.GT\r\nMOD7.PAR\r\nT\r\n1\r\n19,47\r\n",
       Mod7(),
       {"7", "3", "1,2,3", ""},
       {"7.DEF: COMMODITY CODE 47 IS OUTSIDE 1 TO 46"},
       false},
      {"MOD7.GT\r\nMOD7.PAR\r\nT\r\n3\r\n19,2,4,8\r\n",
       Mod7(),
       {"7", "3", "1,2,3", ""},
       {"MOD7.PAR: NVAR 2 IS NOT NUMBER OF METALS + 1"},
       false},
      {kDef7, Mod7().substr(0, 200), {"7", "3", "1,2,3", ""}, {"MOD7.PAR: ENDS EARLY"}, false},
      {kDef7,
       " 0 2\r\n",
       {"7", "3", "1,2,3", ""},
       {"MOD7.PAR: NUMBER OF SUITES 0 IS OUTSIDE 1 TO 19"},
       false},
      {kDef7, big, {"7", "3", "1,2,3", ""}, {"MOD7.PAR: VALUE 1E+15 IS TOO LARGE"}, false},
      // A seed typed in a refused dialogue is dropped: the next run asks again.
      {"-", Mod7(), {"7", "3", "1,2,3", "", "555"}, {"7.DEF: FILE NOT FOUND"}, true},
  };
  for (const Case& c : cases) {
    // Both files are removed first, so that "-" really means missing and nothing is left from the
    // case before.
    std::remove(dir_.File("7.DEF").c_str());
    std::remove(dir_.File("MOD7.PAR").c_str());
    if (c.def != "-") dir_.Write("7.DEF", c.def);
    if (c.par != "-") dir_.Write("MOD7.PAR", c.par);
    // Done before the snapshot, so the comparison demands that the generator is still 0
    // afterwards, although 555 was typed.
    if (c.unseeded) program_.generator = 0;
    const Snapshot before = Take();
    std::vector<std::string_view> script = c.answers;
    script.push_back("");  // the key after "Press any key to continue."
    con_.ClearTranscript();
    for (std::string_view line : script) con_.Script(line);
    RunModel(program_, env_);
    EXPECT_EQ(0u, con_.remaining()) << c.lines[0];
    std::string shown;
    for (const std::string& line : c.lines) shown += line + "\n";
    EXPECT_TRUE(con_.Contains(shown)) << con_.transcript();
    EXPECT_EQ("Press any key to continue.", con_.TextAt(24, 1, 26)) << c.lines[0];
    // The PROCESSING lines come only after the simulation, so their absence shows that the run
    // stopped earlier.
    EXPECT_FALSE(con_.Contains("PROCESSING")) << c.lines[0];
    ExpectSame(before, Take(), c.lines[0]);
  }
}

// The work of options 1, 2 and 4 without their dialogues, as a batch plan
// drives it: each returns done or refused with its line, and each change is
// in the record when it returns.
TEST_F(RunModelTest, TheWorkWithoutTheDialoguesIsRecorded) {
  // A separate program, not the fixture's, with nothing but the normal table taken over;
  // StartAreaWith has to provide the area, the lock and the record.
  Program program;
  program.normal = program_.normal;
  const StepResult started = StartAreaWith(program, env_, {"B", 5, "REQ", "AREA", {}});
  ASSERT_TRUE(started.ok) << started.line;
  EXPECT_TRUE(program.lock.held());
  EXPECT_TRUE(dir_.Exists("B.TOT") && dir_.Exists("B") && dir_.Exists("B.db"));

  RunAnswers answers;
  answers.model_number = 99;  // no such model: refused, nothing recorded
  answers.num_quantiles = 3;
  answers.quantiles = {1, 2, 3};
  // Refused while the model is loaded, before anything is committed. The later check that
  // pending_run is 1 shows that this attempt did not use up a run number.
  const StepResult refused = RunWithAnswers(program, env_, answers);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ("99.DEF: FILE NOT FOUND", refused.line);
  EXPECT_TRUE(program.record.runs.empty());

  answers.model_number = 7;
  answers.seed = 4242;
  const StepResult ran = RunWithAnswers(program, env_, answers);
  ASSERT_TRUE(ran.ok) << ran.line;
  EXPECT_EQ("", ran.record_problem);
  ASSERT_EQ(1u, program.record.runs.size());
  const record::Run& run = program.record.runs[0];
  EXPECT_EQ(4242, run.seed_state);
  // The two states bracket the run: 4242 is stored before the first draw and the end state after
  // the last.
  EXPECT_EQ(program.generator, run.end_state);
  EXPECT_EQ((std::vector<int>{1, 2, 3}), run.quantiles);
  EXPECT_FALSE(run.p0.has_value());
  // Each iteration draws its count, then 11 deviates per deposit.
  EXPECT_EQ(5 + 11 * static_cast<std::int64_t>(run.total_deposits), run.draws);
  EXPECT_EQ(std::optional<int>(1), program.record.state.pending_run);

  // Adding the run clears pending_run, so the second call has nothing to add and must refuse
  // instead of counting the same run twice.
  EXPECT_TRUE(AddRunWith(program, env_).ok);
  EXPECT_FALSE(program.record.state.pending_run.has_value());
  EXPECT_TRUE(program.record.state.staged_totals_sha256.empty());
  EXPECT_FALSE(program.record_behind);
  const StepResult again = AddRunWith(program, env_);
  EXPECT_FALSE(again.ok);
  EXPECT_EQ("NO NEW MODEL RUN TO ADD - RUN A MODEL FIRST", again.line);
}

}  // namespace
}  // namespace assess
