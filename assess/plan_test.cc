/*
 * Tests how a TOML plan is read: its values and their places, the problem lines for bad input, the
 * answers handed to a run, and the check of the model files on disk. Most tests take a good text,
 * kAreaPlan or kRunPlan, swap numbered lines with WithLine and parse the result, so the expected
 * line numbers depend on the layout of those two texts. Problems are compared as whole strings and
 * in order, except for TOML syntax errors, where only the place is fixed. The last test alone
 * writes files, in a temporary folder.
 */
#include "assess/plan.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/plan_texts.h"
#include "tests/support/temp_dir.h"

namespace assess {
namespace {

using Lines = std::vector<std::string>;

using support::kAreaPlan;
using support::kRunPlan;
using support::WithLine;

// Parses under the fixed name plan.toml, which is why the expected lines begin with it, and drops
// the plan. Each call also checks that ParsePlan returns true exactly when it listed no problem.
Lines Problems(const std::string& text) {
  Plan plan;
  Lines problems;
  const bool ok = ParsePlan("plan.toml", text, plan, problems);
  EXPECT_EQ(ok, problems.empty());
  return problems;
}

// One Plan serves all the parses below, so each parse must replace what the one before it left:
// the last check, for no runs, would fail if earlier runs stayed.
TEST(PlanTest, ReadsEveryValue) {
  Plan plan;
  Lines problems;
  // The streamed part is evaluated only when the assertion fails, so problems[0] is not read from
  // the empty list of a good parse.
  ASSERT_TRUE(ParsePlan("p.toml", kRunPlan, plan, problems)) << problems[0];
  EXPECT_EQ("p.toml", plan.file);
  EXPECT_EQ("TRACT1", plan.area.short_name);
  EXPECT_EQ(4999, plan.area.iterations);  // left out
  EXPECT_EQ("A. Assessor", plan.area.requested_by);
  EXPECT_EQ("Tract 1", plan.area.area_name);
  EXPECT_EQ(12345, plan.area.seed);
  EXPECT_FALSE(plan.area.stream);
  EXPECT_FALSE(plan.area.resume);
  ASSERT_EQ(2u, plan.runs.size());
  EXPECT_EQ(17, plan.runs[0].model);
  EXPECT_EQ((std::vector<int>{1, 3, 8}), plan.runs[0].quantiles);
  EXPECT_FALSE(plan.runs[0].p0);
  EXPECT_TRUE(plan.runs[0].add);  // left out
  EXPECT_EQ(28, plan.runs[1].model);
  EXPECT_EQ((std::vector<int>{0, 1, 2, 4, 8}), plan.runs[1].quantiles);
  // p0 is an optional, so this comparison fails for an empty one as well as for a different
  // number.
  EXPECT_EQ(0.2f, plan.runs[1].p0);
  EXPECT_FALSE(plan.runs[1].add);
  // Places of values, and of the header for a key left out.
  EXPECT_EQ(12, plan.runs[1].model_place.line);
  // Columns count from 1 and point at the value, not at its key: "model = " has 8 characters, so
  // the number stands at 9, and after "quantiles = " the bracket stands at 13.
  EXPECT_EQ(9, plan.runs[1].model_place.column);
  EXPECT_EQ(14, plan.runs[1].quantiles_place.line);
  EXPECT_EQ(13, plan.runs[1].quantiles_place.column);
  EXPECT_EQ(7, plan.runs[0].add_place.line);
  EXPECT_EQ(1, plan.runs[0].add_place.column);

  // 1 is the lowest count allowed and must pass; 0 is refused in EachProblemAtItsKeyOrValue.
  ASSERT_TRUE(ParsePlan("p.toml", WithLine(kAreaPlan, 2, "iterations = 1"), plan, problems));
  EXPECT_EQ(1, plan.area.iterations);
  ASSERT_TRUE(ParsePlan("p.toml", WithLine(kAreaPlan, 3, "resume = true"), plan, problems));
  EXPECT_TRUE(plan.area.resume);
  EXPECT_FALSE(plan.area.sync_each_step);  // left out: synced at the plan's end
  ASSERT_TRUE(ParsePlan("p.toml", WithLine(kAreaPlan, 3, "sync = \"each-step\""), plan, problems));
  EXPECT_TRUE(plan.area.sync_each_step);
  // The parse before left the flag true, so this one must set it back to false.
  ASSERT_TRUE(ParsePlan("p.toml", WithLine(kAreaPlan, 3, "sync = \"plan-end\""), plan, problems));
  EXPECT_FALSE(plan.area.sync_each_step);

  // A plan may start an area and run nothing.
  ASSERT_TRUE(ParsePlan("p.toml", kAreaPlan.substr(0, kAreaPlan.find("[[run]]")), plan, problems));
  EXPECT_TRUE(plan.runs.empty());
}

TEST(PlanTest, StreamSeedStartsTheAreaAtItsStretch) {
  Plan plan;
  Lines problems;
  ASSERT_TRUE(ParsePlan(
      "p.toml", WithLine(kAreaPlan, 8, "seed = { base = 12345, stream = 7, streams = 500 }"), plan,
      problems));
  // The three numbers are kept as written, while area.seed holds the seed worked out from them. A
  // stretch is 2147483646 / 500 = 4294967 steps, rounded down, so stream 7 starts 7 * 4294967 =
  // 30064769 steps after the base.
  ASSERT_TRUE(plan.area.stream);
  EXPECT_EQ(12345, plan.area.stream->base);
  EXPECT_EQ(7, plan.area.stream->stream);
  EXPECT_EQ(500, plan.area.stream->streams);
  // pow(16807, 7 * ((2**31 - 2) // 500), 2**31 - 1) * 12345 % (2**31 - 1), by Python.
  EXPECT_EQ(52978470, plan.area.seed);

  // The same as a table of its own.
  const std::string separate =
      WithLine(kAreaPlan, 8, "") + "[area.seed]\nbase = 12345\nstream = 0\nstreams = 1\n";
  ASSERT_TRUE(ParsePlan("p.toml", separate, plan, problems)) << problems[0];
  EXPECT_EQ(12345, plan.area.seed);
}

// One good plan with a single line swapped, and the problems that this must give.
struct BadCase {
  // A reference, so the text must outlive the case; the cases below bind it to the shared plan
  // texts.
  const std::string& base;
  int line;
  std::string replacement;
  // The complete list in order. One swapped line can break two rules: with base = 0 and stream = 3
  // of 3 streams, both are listed, as stream may only be 0 to 2 there.
  Lines expected;
};

TEST(PlanTest, EachProblemAtItsKeyOrValue) {
  // A wrong value is reported where it stands, an unknown key at the key, and a missing key at the
  // start of its table: without its model, run 2 is reported at 11:1, its [[run]] line. Within an
  // array the place is that of the element: in "quantiles = [0, 1, 4, 2, 8]" the 2 that follows 4
  // is character 23. Integers are judged by type before range, so 10.0 and 12345.0 are refused
  // although they are whole numbers.
  const BadCase cases[] = {
      {kRunPlan,
       14,
       "quantiles = [0, 1, 2, 4]",
       {"plan.toml:14:13: run 2: quantiles: 3, 5 or 9 counts needed, 4 given"}},
      {kAreaPlan, 3, "colour = \"red\"", {"plan.toml:3:1: area: unknown key \"colour\""}},
      {kAreaPlan,
       3,
       "sync = \"each_step\"",
       {"plan.toml:3:8: area: sync: \"each_step\" is neither \"plan-end\" nor \"each-step\""}},
      {kAreaPlan, 3, "sync = true", {"plan.toml:3:8: area: sync: a text is needed"}},
      {kAreaPlan,
       2,
       "iterations = 0",
       {"plan.toml:2:14: area: iterations: 0 is outside 1 to 4999"}},
      {kAreaPlan,
       2,
       "iterations = 6000",
       {"plan.toml:2:14: area: iterations: 6000 is outside 1 to 4999"}},
      {kAreaPlan,
       2,
       "iterations = 1.5",
       {"plan.toml:2:14: area: iterations: an integer is needed"}},
      {kAreaPlan,
       2,
       "iterations = 10.0",
       {"plan.toml:2:14: area: iterations: an integer is needed"}},
      {kRunPlan, 12, "model = \"28\"", {"plan.toml:12:9: run 2: model: an integer is needed"}},
      {kRunPlan, 12, "model = 100", {"plan.toml:12:9: run 2: model: 100 is outside 1 to 99"}},
      {kAreaPlan,
       4,
       "requested_by = \"A.\\nAssessor\"",
       {"plan.toml:4:16: area: requested_by: a text cannot hold a line end"}},
      {kAreaPlan,
       4,
       "requested_by = \"\"\"A.\r\nAssessor\"\"\"",
       {"plan.toml:4:16: area: requested_by: a text cannot hold a line end"}},
      {kAreaPlan, 8, "seed = 0", {"plan.toml:8:8: area: seed: 0 is outside 1 to 2147483646"}},
      {kAreaPlan,
       8,
       "seed = 2147483647",
       {"plan.toml:8:8: area: seed: 2147483647 is outside 1 to 2147483646"}},
      {kAreaPlan, 8, "seed = -5", {"plan.toml:8:8: area: seed: -5 is outside 1 to 2147483646"}},
      {kAreaPlan,
       8,
       "seed = 12345.0",
       {"plan.toml:8:8: area: seed: an integer or { base, stream, streams } is needed"}},
      {kRunPlan,
       14,
       "quantiles = [0, 1, 4, 2, 8]",
       {"plan.toml:14:23: run 2: quantiles: the counts must not decrease, 2 follows 4"}},
      {kRunPlan,
       14,
       "quantiles = [0, 1, 2, 4, 500]",
       {"plan.toml:14:26: run 2: quantiles: 500 is outside 0 to 499"}},
      {kRunPlan,
       14,
       "quantiles = [-1, 1, 2, 4, 8]",
       {"plan.toml:14:14: run 2: quantiles: -1 is outside 0 to 499"}},
      {kRunPlan,
       14,
       "quantiles = [0, 1, 2.5, 4, 8]",
       {"plan.toml:14:20: run 2: quantiles: an integer is needed"}},
      {kRunPlan,
       14,
       "quantiles = \"0 1 2 4 8\"",
       {"plan.toml:14:13: run 2: quantiles: an array of counts is needed"}},
      {kRunPlan, 15, "add = 1", {"plan.toml:15:7: run 2: add: true or false is needed"}},
      {kAreaPlan, 3, "resume = \"yes\"", {"plan.toml:3:10: area: resume: true or false is needed"}},
      {kRunPlan, 15, "ad = true", {"plan.toml:15:1: run 2: unknown key \"ad\""}},
      {kRunPlan, 15, "\"a\\n\\\"b\" = true", {"plan.toml:15:1: run 2: unknown key \"a\\n\\\"b\""}},
      {kRunPlan, 12, "", {"plan.toml:11:1: run 2: model is missing"}},
      {kRunPlan, 14, "", {"plan.toml:11:1: run 2: quantiles is missing"}},
      {kAreaPlan, 5, "", {"plan.toml:1:1: area: short_name is missing"}},
      {kAreaPlan, 8, "", {"plan.toml:1:1: area: seed is missing"}},
      {kAreaPlan,
       5,
       "short_name = \"TRACT 1\"",
       {"plan.toml:5:14: area: short_name: \"TRACT 1\" cannot name an area: use 1 to 8 letters, "
        "digits, _ or -, not starting with -"}},
      {kAreaPlan,
       5,
       "short_name = \"-T\"",
       {"plan.toml:5:14: area: short_name: \"-T\" cannot name an area: use 1 to 8 letters, "
        "digits, _ or -, not starting with -"}},
      {kAreaPlan, 5, "short_name = 7", {"plan.toml:5:14: area: short_name: a text is needed"}},
      {kAreaPlan,
       8,
       "seed = { base = 0, stream = 3, streams = 3 }",
       {"plan.toml:8:17: area: seed.base: 0 is outside 1 to 2147483646",
        "plan.toml:8:29: area: seed.stream: 3 is outside 0 to 2"}},
      {kAreaPlan,
       8,
       "seed = { base = 5, stream = 0, streams = 0 }",
       {"plan.toml:8:42: area: seed.streams: 0 is outside 1 to 2147483646"}},
      {kAreaPlan,
       8,
       "seed = { base = 5, streams = 2, shift = 1 }",
       {"plan.toml:8:8: area: seed.stream is missing",
        "plan.toml:8:33: area: seed: unknown key \"shift\""}},
      {kAreaPlan, 9, "[extra]", {"plan.toml:9:2: unknown table \"extra\""}},
      {kAreaPlan, 9, "[area.sub]", {"plan.toml:9:7: area: unknown table \"sub\""}},
      {kAreaPlan, 10, "[run]", {"plan.toml:10:1: run: an array of tables [[run]] is needed"}},
      {kAreaPlan,
       1,
       "[place]",
       {"plan.toml:1:1: area: a table [area] is needed", "plan.toml:1:2: unknown table \"place\""}},
  };
  for (const BadCase& c : cases) {
    // The whole list is compared, so a second problem caused by the same mistake fails the case
    // too.
    EXPECT_EQ(c.expected, Problems(WithLine(c.base, c.line, c.replacement))) << c.replacement;
  }
  // A TOML syntax error: one line, toml++'s own description at its place
  // (whose quoted character may be a line end).
  for (const auto& [line, bad] : {std::pair{2, "iterations = "}, std::pair{3, "resume = t"}}) {
    const Lines syntax = Problems(WithLine(kAreaPlan, line, bad));
    ASSERT_EQ(1u, syntax.size()) << bad;
    // "plan.toml:2:" is 12 characters long, so this compares the file and line and leaves the
    // column and toml++'s wording open. It holds only for lines of one digit.
    EXPECT_EQ("plan.toml:" + std::to_string(line) + ":", syntax[0].substr(0, 12)) << syntax[0];
    // A raw line end in the message would break the rule that each problem takes one line.
    EXPECT_EQ(std::string::npos, syntax[0].find('\n')) << syntax[0];
  }
}

// At most 10,000 runs: kAreaPlan's run (lines 10 to 12) and then more, each
// three lines; the 10,001st header stands on line 10 + 3 * 10000 = 30010.
// Headers written with blanks or a quoted key count alike; runs given as one
// inline array are counted after the parse.
TEST(PlanTest, APlanOfMoreThanTenThousandRunsIsRefused) {
  const std::string run = "model = 17\nquantiles = [1, 3, 8]\n";
  const std::string refusal = "run: more than 10000 runs; a plan holds at most 10000";
  struct Case {
    int runs;
    std::string header;
    Lines problems;
  };
  // 10000 runs are the limit itself and must pass. 20000 runs still give a single problem, at the
  // first header over the limit, not one for each surplus run. The place is that of the opening
  // brackets, hence column 3 after two blanks.
  const Case cases[] = {
      {10000, "[[run]]", {}},
      {10001, "[[run]]", {"plan.toml:30010:1: " + refusal}},
      {10001, "  [[ \"run\" ]]", {"plan.toml:30010:3: " + refusal}},
      {20000, "[['run']]\t# and a comment", {"plan.toml:30010:1: " + refusal}},
  };
  for (const Case& c : cases) {
    std::string text = kAreaPlan;
    // Starts at 1 because kAreaPlan brings the first run with it; from 0 there would be 10001 runs
    // in the first case, and it would be refused.
    for (int i = 1; i < c.runs; ++i) text += c.header + "\n" + run;
    EXPECT_EQ(c.problems, Problems(text)) << c.runs << " " << c.header;
  }
  // The inline array before [area]: its 10,001st table on line 1 + 10001.
  std::string inline_runs = "run = [\n";
  for (int i = 0; i < 10001; ++i) inline_runs += "{ model = 17, quantiles = [1, 3, 8] },\n";
  // The plan is cut before its own [[run]] because TOML does not let an array of tables extend an
  // inline array. The array has to stand before [area], or run would be a key of that table.
  inline_runs += "]\n" + kAreaPlan.substr(0, kAreaPlan.find("[[run]]"));
  EXPECT_EQ((Lines{"plan.toml:10002:1: " + refusal}), Problems(inline_runs));
}

// The mistakes are spread over the area, a run of the base text and an added run, so the parse has
// to go on after the first one. zeta stands before alpha to make name order and line order differ.
TEST(PlanTest, EveryProblemListedInTheOrderOfTheFile) {
  // Keys are read in name order; the problems come in line order.
  std::string text = WithLine(kRunPlan, 14, "quantiles = [3, 1, 2]");
  text = WithLine(text, 2, "short_name = \"\"");
  text = WithLine(text, 4, "area_name = 4");
  text = WithLine(text, 5, "zeta = 1\nalpha = 2\nseed = 0");
  text += "[[run]]\nmodel = 0\nquantiles = [1]\np0 = -1\n";
  EXPECT_EQ((Lines{
                "plan.toml:2:14: area: short_name: \"\" cannot name an area: use 1 to 8 letters, "
                "digits, _ or -, not starting with -",
                "plan.toml:4:13: area: area_name: a text is needed",
                "plan.toml:5:1: area: unknown key \"zeta\"",
                "plan.toml:6:1: area: unknown key \"alpha\"",
                "plan.toml:7:8: area: seed: 0 is outside 1 to 2147483646",
                "plan.toml:16:17: run 2: quantiles: the counts must not decrease, 1 follows 3",
                "plan.toml:19:9: run 3: model: 0 is outside 1 to 99",
                "plan.toml:20:13: run 3: quantiles: 3, 5 or 9 counts needed, 1 given",
                "plan.toml:21:6: run 3: p0: -1 is not a probability: leave p0 out for the default",
            }),
            Problems(text));
}

TEST(PlanTest, TextsHoldWhatATypedAnswerCan) {
  const std::string long_text(255, 'x');
  struct Case {
    std::string toml;   // the value as written in the plan
    std::string value;  // the text read, or empty with a problem
    // Decides the case: empty means that the text must be accepted. The value cannot decide it,
    // since an empty text is itself a good answer.
    std::string problem;
  };
  // The strings pass two layers of escapes: C++ leaves \r as two characters, and TOML turns them
  // into a carriage return, so the rules apply to the decoded text. Single quotes make a TOML
  // literal, whose backslashes stay as they are. Length counts in bytes: 255 pass, and the added y
  // makes 256.
  const Case cases[] = {
      {"\"" + long_text + "\"", long_text, ""},
      {"\"Tract 1, \\\"north\\\" block\"", "Tract 1, \"north\" block", ""},
      {"'C:\\tracts\\t1'", "C:\\tracts\\t1", ""},
      {"\"Kupfer \xC3\xBC\"", "Kupfer \xC3\xBC", ""},
      {"\"\"", "", ""},
      {"\"" + long_text + "y\"", "", "a text can hold at most 255 bytes, 256 given"},
      {"\"A\\u0000B\"", "", "a text cannot hold a NUL"},
      {"\"A\\rB\"", "", "a text cannot hold a line end"},
      {"\" A\"", "", "a text cannot begin or end with a blank or tab"},
      {"\"A\\t\"", "", "a text cannot begin or end with a blank or tab"},
      {"\"\\\"A\"", "", "a text cannot begin with a double quote"},
  };
  for (const Case& c : cases) {
    Plan plan;
    Lines problems;
    const bool ok =
        ParsePlan("plan.toml", WithLine(kAreaPlan, 6, "area_name = " + c.toml), plan, problems);
    if (c.problem.empty()) {
      ASSERT_TRUE(ok) << c.toml << ": " << problems[0];
      EXPECT_EQ(c.value, plan.area.area_name);
    } else {
      // "area_name = " has 12 characters, so every problem is placed at column 13, the start of
      // the value, even when the refused character comes later in it.
      EXPECT_EQ(Lines{"plan.toml:6:13: area: area_name: " + c.problem}, problems) << c.toml;
    }
  }
}

TEST(PlanTest, ZeroProbabilityFromItsDigits) {
  struct Case {
    std::string toml;
    // Compared as bits because == takes -0.0 and 0 as equal.
    std::uint32_t bits;  // of the float read
  };
  // Nearest floats worked out with Python's fractions and struct: the digits
  // of the first lie just above the midpoint 0.5 + 2^-25 (the nearest double
  // is that midpoint, which rounds to even, 0.5), so the nearest float is
  // 0.5 + 2^-24.
  const Case cases[] = {
      {"0.50000002980232239", 0x3F000001u},
      {"0.2", 0x3E4CCCCDu},
      {"+0.25", 0x3E800000u},
      {"0.02_5", 0x3CCCCCCDu},  // 0.025
      {"2_5e-2", 0x3E800000u},  // 0.25
      {"1", 0x3F800000u},
      {"1.0", 0x3F800000u},
      {"0", 0x00000000u},
      {"1e-50", 0x00000000u},
      {"-0.0", 0x80000000u},
  };
  // Underscores between digits are legal TOML and do not count: 2_5e-2 is 25e-2, or 0.25. 1e-50 is
  // smaller than the smallest float and becomes 0 without a problem, and -0.0 is accepted with its
  // sign bit kept.
  for (const Case& c : cases) {
    Plan plan;
    Lines problems;
    ASSERT_TRUE(ParsePlan("plan.toml", WithLine(kRunPlan, 13, "p0 = " + c.toml), plan, problems))
        << c.toml << ": " << problems[0];
    ASSERT_TRUE(plan.runs[1].p0);
    EXPECT_EQ(c.bits, std::bit_cast<std::uint32_t>(*plan.runs[1].p0)) << c.toml;
  }
  // The digits are found by their line and column: behind a byte order mark
  // and after a character of several bytes on the same line.
  const std::string inline_runs =
      "\xEF\xBB\xBFrun = [{ model = 17, quantiles = [1, 2, 3], p0 = 0.50000002980232239 },"
      " { model = 17, quantiles = [1, 2, 3], \"\xC3\xBC\" = 1, p0 = 0.50000002980232239 }]\n"
      "[area]\nshort_name = \"A\"\nrequested_by = \"\"\narea_name = \"\"\nseed = 1\n";
  Plan plan;
  Lines problems;
  // The unknown key makes the parse fail, yet the runs are filled in, so their p0 can be checked
  // below. Column 110 is that of the key's opening quote with the byte order mark left out of the
  // count. The key's letter takes one column but two bytes, so a column is not a byte offset.
  EXPECT_FALSE(ParsePlan("plan.toml", inline_runs, plan, problems));
  EXPECT_EQ(Lines{"plan.toml:1:110: run 2: unknown key \"\xC3\xBC\""}, problems);
  ASSERT_EQ(2u, plan.runs.size());
  for (const PlanRun& run : plan.runs) {
    ASSERT_TRUE(run.p0);
    EXPECT_EQ(0x3F000001u, std::bit_cast<std::uint32_t>(*run.p0));
  }

  // Only -1 and -1.0 get the advice to leave p0 out; the other numbers get the range. The number
  // is quoted as written, and the range is tested on its digits: the next float above 1 is about
  // 1.2e-7 away, so 1.00000001 would pass as a float.
  const std::pair<std::string, std::string> refused[] = {
      {"-1", "-1 is not a probability: leave p0 out for the default"},
      {"-1.0", "-1.0 is not a probability: leave p0 out for the default"},
      {"-0.001", "-0.001 is outside 0 to 1"},
      {"1.00000001", "1.00000001 is outside 0 to 1"},  // a float of 1, but not 1
      {"2", "2 is outside 0 to 1"},
      {"inf", "inf is outside 0 to 1"},
      {"nan", "nan is outside 0 to 1"},
      {"\"0.5\"", "a number is needed"},
  };
  for (const auto& [toml, problem] : refused) {
    EXPECT_EQ(Lines{"plan.toml:13:6: run 2: p0: " + problem},
              Problems(WithLine(kRunPlan, 13, "p0 = " + toml)));
  }
  // A fixed p0 for counts that are all on 0 deposits cannot be run.
  EXPECT_EQ((Lines{"plan.toml:13:6: run 2: p0: cannot be fixed when the quantiles put every "
                   "deposit count on 0 (DIST. OF DEPOSIT NUMBER INCONSISTENTLY SPECIFIED.)"}),
            Problems(WithLine(WithLine(kRunPlan, 14, "quantiles = [0, 0, 0]"), 13, "p0 = 0.5")));
}

TEST(PlanTest, RunAnswersAsTheDialogueGivesThem) {
  Plan plan;
  Lines problems;
  ASSERT_TRUE(ParsePlan("p.toml", kRunPlan, plan, problems));
  const RunAnswers first = PlanRunAnswers(plan.runs[0], 12345);
  EXPECT_EQ(17, first.model_number);
  EXPECT_EQ(3, first.num_quantiles);
  // The initialiser fills the six places after 1, 3, 8 with 0, so this also checks that the unused
  // places are 0.
  EXPECT_EQ((std::array<std::int16_t, 9>{1, 3, 8}), first.quantiles);
  EXPECT_FALSE(first.p0);  // the default
  // The seed is the one passed in, not one taken from the plan; without one it stays empty, as for
  // the second run.
  EXPECT_EQ(12345, first.seed);
  const RunAnswers second = PlanRunAnswers(plan.runs[1], std::nullopt);
  EXPECT_EQ(5, second.num_quantiles);
  EXPECT_EQ((std::array<std::int16_t, 9>{0, 1, 2, 4, 8}), second.quantiles);
  EXPECT_EQ(std::optional<float>(0.2f), second.p0);
  EXPECT_FALSE(second.seed);
}

// One suite, NVAR = 2: the smallest parameter file the run reads.
std::string OneSuiteParameters() {
  std::string text = "1 2\r\n";
  // Writes 26 rows, "0 0" to "25 250"; with the first line and the last three the file has 30
  // lines.
  for (int l = 0; l < 26; ++l) text += std::to_string(l) + " " + std::to_string(10 * l) + "\r\n";
  return text + "1 0\r\n0.5 0.75\r\n1\r\n";
}

TEST(PlanTest, ModelFilesCheckedAsTheRunReadsThem) {
  support::TempDir dir;
  // MOD17.GT is named here but never written, and run 1 still gives no problem: the check does not
  // ask for that file.
  dir.Write("17.DEF", "MOD17.GT\r\nMOD17.PAR\r\nT\r\n1\r\n19,2\r\n");
  dir.Write("MOD17.PAR", OneSuiteParameters());
  dir.Write("28.DEF", "MOD28.GT\r\nMOD28.PAR\r\nT\r\n1\r\n19,2\r\n");  // no parameter file
  const std::string text = WithLine(kRunPlan, 12, "model = 77") + "[[run]]\nmodel = 28\n" +
                           "quantiles = [1, 2, 3]\n[[run]]\nmodel = 77\nquantiles = [1, 2, 3]\n";
  dir.Write("plan.toml", text);

  Plan plan;
  Lines problems;
  ASSERT_TRUE(ParsePlan("plan.toml", text, plan, problems));
  EXPECT_FALSE(CheckPlanFiles(plan, dir.path(), problems));
  EXPECT_EQ((Lines{"plan.toml:12:9: run 2: model 77: 77.DEF: FILE NOT FOUND",
                   "plan.toml:17:9: run 3: model 28: DATA FILE IS MISSING FOR MODEL  28 ",
                   "plan.toml:20:9: run 4: model 77: 77.DEF: FILE NOT FOUND"}),
            problems);

  // Loaded from its file, with the parse's problems among the files' in line order.
  problems.clear();
  // Problems of a loaded plan begin with the path as it was given, not with the bare file name.
  const std::string path = dir.File("plan.toml");
  dir.Write("plan.toml", WithLine(text, 14, "quantiles = [2, 1, 3]"));
  EXPECT_FALSE(LoadPlan(path, dir.path(), plan, problems));
  EXPECT_EQ((Lines{path + ":12:9: run 2: model 77: 77.DEF: FILE NOT FOUND",
                   path + ":14:17: run 2: quantiles: the counts must not decrease, 1 follows 2",
                   path + ":17:9: run 3: model 28: DATA FILE IS MISSING FOR MODEL  28 ",
                   path + ":20:9: run 4: model 77: 77.DEF: FILE NOT FOUND"}),
            problems);

  // A plan whose models are all there passes; a short name naming a folder does not.
  problems.clear();
  // Cut before run 2, which leaves run 1 alone, with model 17, whose files are there.
  dir.Write("plan.toml", kRunPlan.substr(0, kRunPlan.find("\n[[run]]\nmodel = 28")));
  EXPECT_TRUE(LoadPlan(path, dir.path(), plan, problems)) << problems[0];
  std::filesystem::create_directory(dir.File("TRACT1.TOT"));
  // The plan keeps its file name and the places of its values, so a check made after the load can
  // still point at 2:14.
  EXPECT_FALSE(CheckPlanFiles(plan, dir.path(), problems));
  EXPECT_EQ(Lines{path + ":2:14: area: short_name: TRACT1 or TRACT1.TOT is a folder"}, problems);

  problems.clear();
  // A plan that cannot be opened has no line to point at, so its problem carries the path alone.
  EXPECT_FALSE(LoadPlan(dir.File("none.toml"), dir.path(), plan, problems));
  EXPECT_EQ(Lines{dir.File("none.toml") + ": FILE NOT FOUND"}, problems);
}

}  // namespace
}  // namespace assess
