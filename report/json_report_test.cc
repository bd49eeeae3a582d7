/*
 * Checks the JSON report by parsing what SummaryJson writes and looking keys up in the result. The
 * statistics are compared as text, since the exact digits matter and a comparison as numbers would
 * let a longer form of the same value through. One test walks through a two-run area, one adds up
 * two areas, one feeds texts that need escaping. Key lists are compared as vectors, so a change of
 * order fails as well.
 */
#include "report/json_report.h"

#include <gtest/gtest.h>

#include "report/combine.h"
#include "report/record_fixture.h"
#include "tests/support/json_reader.h"

namespace report {
namespace {

// Uses EXPECT because the ASSERT macros need a function that returns void. After a parse failure
// the test therefore goes on with whatever j holds, and later failures may be mere consequences;
// read the first message.
support::Json Parse(const std::string& text) {
  support::Json j;
  std::string error;
  EXPECT_TRUE(support::ParseJson(text, &j, &error)) << error << "\n" << text;
  return j;
}

// Expected values: the statistics worked by hand (mean 2, sd sqrt(2), se 1)
// and, for the float 0.1 and the products with 1.96, by a one-off Python
// script doing the same double operations; see statistics_test.cc.
TEST(JsonReportTest, OneAreaWithItsRunsAndEveryScope) {
  const support::Json doc = Parse(SummaryJson(fixture::TwoRunArea()));
  EXPECT_EQ((std::vector<std::string>{"format_version", "areas"}), doc.Keys());
  EXPECT_EQ(1, doc["format_version"].number);
  ASSERT_EQ(1u, doc["areas"].items.size());
  const support::Json& a = doc["areas"][0];
  EXPECT_EQ((std::vector<std::string>{"short_name", "tract_id", "iterations", "requester",
                                      "area_name", "request_date", "area_started",
                                      "program_version", "combined", "runs", "summaries"}),
            a.Keys());
  // The provenance the page shows, as the fixture's record holds it.
  EXPECT_EQ("03-14-2026", a["request_date"].text);
  EXPECT_EQ("2026-03-14T09:15:02+01:00", a["area_started"].text);
  EXPECT_EQ("kestonb 1.0.0", a["program_version"].text);
  EXPECT_EQ("T1", a["short_name"].text);
  EXPECT_EQ(2, a["iterations"].number);
  EXPECT_EQ("J. SMITH", a["requester"].text);
  EXPECT_EQ("NORTH TRACT", a["area_name"].text);
  EXPECT_TRUE(a["combined"].items.empty());

  const support::Json& run1 = a["runs"][0];
  EXPECT_EQ(
      (std::vector<std::string>{"run_id", "model", "model_title", "quantiles", "p0", "seed_state",
                                "definition_sha256", "parameter_file", "parameter_sha256",
                                "tntable_sha256", "started_at", "finished_at", "added"}),
      run1.Keys());
  EXPECT_EQ(std::string(64, 'a'), run1["definition_sha256"].text);
  EXPECT_EQ("MOD8.PAR", run1["parameter_file"].text);
  EXPECT_EQ(std::string(64, 'c'), run1["tntable_sha256"].text);
  EXPECT_EQ(1, run1["run_id"].number);
  EXPECT_EQ(8, run1["model"].number);
  EXPECT_EQ("MODEL 8 TITLE", run1["model_title"].text);
  EXPECT_EQ(3u, run1["quantiles"].items.size());
  EXPECT_EQ(4, run1["quantiles"][2].number);
  EXPECT_EQ("0.1", run1["p0"].text);  // the float's shortest form
  EXPECT_EQ(1001, run1["seed_state"].number);
  EXPECT_EQ(std::string(64, 'b'), run1["parameter_sha256"].text);
  EXPECT_TRUE(run1["added"].boolean);
  EXPECT_TRUE(a["runs"][1]["p0"].is_null());
  // The kind is checked as well, so that null, which the totals use for this key, cannot pass for
  // false.
  EXPECT_EQ(support::Json::kBool, a["runs"][1]["added"].kind);
  EXPECT_FALSE(a["runs"][1]["added"].boolean);

  const support::Json& s = a["summaries"];
  ASSERT_EQ(3u, s.items.size());  // totals TONNES, run 1 TONNES, run 2 COPPER
  const support::Json& totals = s[0];
  EXPECT_EQ(
      (std::vector<std::string>{"scope", "run", "model", "added", "code", "commodity", "n", "mean",
                                "mean_se", "mean_low", "mean_high", "mean_interval", "sd", "p_none",
                                "p_none_low", "p_none_high", "p_mean_or_more", "at_least"}),
      totals.Keys());
  EXPECT_EQ("totals", totals["scope"].text);
  EXPECT_TRUE(totals["run"].is_null() && totals["model"].is_null() && totals["added"].is_null());
  EXPECT_EQ(19, totals["code"].number);
  EXPECT_EQ("TONNES", totals["commodity"].text);
  EXPECT_EQ("2", totals["n"].text);
  EXPECT_EQ("2", totals["mean"].text);
  EXPECT_EQ("1", totals["mean_se"].text);
  // This is 2 - 1.96 in double arithmetic: the trailing digits are the rounding of that
  // subtraction, kept so that a change in the computation shows.
  EXPECT_EQ("0.040000000000000036", totals["mean_low"].text);
  EXPECT_EQ("3.96", totals["mean_high"].text);
  // Amounts 1 and 3 lie 1 from their mean: the squares sum to 2, divided by n - 1 = 1, so the
  // deviation is sqrt(2) and the standard error sqrt(2) / sqrt(2) = 1.
  EXPECT_EQ("1.4142135623730951", totals["sd"].text);
  EXPECT_EQ("normal approximation", totals["mean_interval"].text);
  EXPECT_EQ("0", totals["p_none"].text);
  // Wilson, 0 of 2, from a one-off Python script: the upper end
  // (0 + z^2/4 + z sqrt(z^2/16)) / (1 + z^2/2) = 0.6576280471103807.
  EXPECT_EQ("0", totals["p_none_low"].text);
  EXPECT_EQ("0.6576280471103807", totals["p_none_high"].text);
  EXPECT_EQ("0.5", totals["p_mean_or_more"].text);
  const support::Json& levels = totals["at_least"];
  ASSERT_EQ(5u, levels.items.size());
  EXPECT_EQ((std::vector<std::string>{"level", "probability", "amount", "low", "high"}),
            levels[0].Keys());
  const char* level[] = {"at_least_95", "at_least_90", "at_least_50", "at_least_10", "at_least_05"};
  const char* probability[] = {"0.95", "0.9", "0.5", "0.1", "0.05"};
  // At 0.5 the expected amount is 1, which both iterations reach, although 3 is reached in one of
  // two and would satisfy the probability too: the tie goes to the smaller amount.
  const char* amount[] = {"1", "1", "1", "3", "3"};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(level[i], levels[i]["level"].text);
    EXPECT_EQ(probability[i], levels[i]["probability"].text);
    EXPECT_EQ(amount[i], levels[i]["amount"].text);
  }
  // Exact ranks for n = 2: u = 2 at 0.95 and 0.9 (P(B >= 2) = 0.0025, 0.01),
  // l = 1 at 0.1 and 0.05, none at 0.5 (P(B <= 0) = 1/4).
  EXPECT_TRUE(levels[0]["low"].is_null());
  // Ranks count from the smallest amount, so u = 2 picks 3 and l = 1 picks 1. With two iterations
  // no rank is low enough for the missing end.
  EXPECT_EQ("3", levels[0]["high"].text);
  EXPECT_TRUE(levels[1]["low"].is_null());
  EXPECT_EQ("3", levels[1]["high"].text);
  EXPECT_TRUE(levels[2]["low"].is_null() && levels[2]["high"].is_null());
  EXPECT_EQ("1", levels[3]["low"].text);
  EXPECT_EQ("1", levels[4]["low"].text);
  EXPECT_TRUE(levels[4]["high"].is_null());

  EXPECT_EQ("run", s[1]["scope"].text);
  EXPECT_EQ(1, s[1]["run"].number);
  EXPECT_TRUE(s[1]["added"].boolean);
  const support::Json& copper = s[2];
  EXPECT_EQ(2, copper["run"].number);
  EXPECT_EQ(9, copper["model"].number);
  EXPECT_FALSE(copper["added"].boolean);
  EXPECT_EQ("COPPER", copper["commodity"].text);
  // The mean of the widened float 0.1 and 0 is a double, the amounts floats.
  EXPECT_EQ("0.05000000074505806", copper["mean"].text);
  EXPECT_EQ("0.07071067917232597", copper["sd"].text);
  // With amounts x and 0 the mean and the standard error are both x / 2, so the ends are -0.96 and
  // 2.96 times 0.05. The lower end is not cut off at 0.
  EXPECT_EQ("-0.04800000071525573", copper["mean_low"].text);
  EXPECT_EQ("0.14800000220537185", copper["mean_high"].text);
  EXPECT_EQ("0.1", copper["at_least"][0]["high"].text);
  EXPECT_EQ("0.1", copper["at_least"][4]["amount"].text);
  EXPECT_EQ("0", copper["at_least"][4]["low"].text);
  // Wilson, 1 of 2 (the same script): 0.5 -/+ 0.96 sqrt(0.125 + 0.2401) / 2.9208.
  EXPECT_EQ("0.09452865480086611", copper["p_none_low"].text);
  EXPECT_EQ("0.905471345199134", copper["p_none_high"].text);
}

TEST(JsonReportTest, CombinedSumsAreWrittenAsDoubles) {
  AreaSummary a, b, c;
  std::string error;
  record::AreaRecord ra = fixture::Area("A", 1), rb = fixture::Area("B", 1);
  fixture::AddRun(ra, 1, true, {});
  fixture::AddRun(rb, 2, true, {});
  // This is 2^24, from where a float can no longer hold each whole number: 16777217 needs a
  // double, so the sum shows whether the addition was made and kept in one.
  ra.totals = {fixture::Amounts(19, {16777216.0f})};
  rb.totals = {fixture::Amounts(19, {1.0f})};
  ASSERT_TRUE(SummarizeArea("A", ra, &a, &error) && SummarizeArea("B", rb, &b, &error));
  std::vector<std::string> warnings;
  ASSERT_TRUE(CombineAreas("AB", {a, b}, &c, &error, &warnings));
  const support::Json doc = Parse(SummaryJson(c));
  const support::Json& area = doc["areas"][0];
  EXPECT_EQ("AB", area["short_name"].text);
  EXPECT_EQ("", area["requester"].text);
  EXPECT_EQ("", area["area_name"].text);
  // A sum has no request, start or program of its own.
  EXPECT_TRUE(area["request_date"].is_null() && area["area_started"].is_null() &&
              area["program_version"].is_null());
  ASSERT_EQ(2u, area["combined"].items.size());
  EXPECT_EQ("B", area["combined"][1].text);
  // A sum keeps the names of its parts but not their runs, so its only summary is that of the
  // totals.
  EXPECT_TRUE(area["runs"].items.empty());
  ASSERT_EQ(1u, area["summaries"].items.size());
  // As a float the sum would read 16777216.
  EXPECT_EQ("16777217", area["summaries"][0]["at_least"][2]["amount"].text);
  EXPECT_TRUE(area["summaries"][0]["mean_se"].is_null());  // n = 1
}

TEST(JsonReportTest, TextsAreEscapedAndValidUtf8) {
  AreaSummary s = fixture::TwoRunArea();
  // Quote, backslash and line feed are among the characters JSON must escape; reading them back
  // unchanged shows that the escapes are right.
  s.area.requester = "SAY \"HI\"\\\n";
  // A lone F6 byte is a Latin-1 letter but not valid UTF-8. The hex escape ends at L, which is no
  // hex digit.
  s.area.area_name = "K\xF6LN";
  const support::Json doc = Parse(SummaryJson(s));
  EXPECT_EQ("SAY \"HI\"\\\n", doc["areas"][0]["requester"].text);
  // The bad byte alone is replaced, by U+FFFD in its three UTF-8 bytes, and the letters around it
  // survive.
  EXPECT_EQ("K\xEF\xBF\xBDLN", doc["areas"][0]["area_name"].text);
}

}  // namespace
}  // namespace report
