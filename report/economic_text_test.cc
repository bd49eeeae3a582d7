/*
 * Checks the economic part of the text report line by line, from a fixture record through the
 * summary to the finished text. Lines runs both stages and Has looks for one complete line, so
 * spacing and wrapping are tested along with the figures. The tests cover the regular report,
 * stale totals, a run added later and a record without screenings.
 */
#include "report/economic_text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "report/economic_fixture.h"

namespace report {
namespace {

// A refused record is reported through EXPECT_TRUE with its error text, but the function still
// goes on to build a report, since it has to return a value.
std::vector<std::string> Lines(record::AreaRecord r) {
  AreaSummary area;
  std::vector<ScenarioSummary> econ;
  std::string error;
  EXPECT_TRUE(SummarizeAreaAndEconomics("E1", std::move(r), &area, &econ, &error)) << error;
  return EconomicTextReport(area, econ);
}

// Compares complete lines, so a changed column width or a different line break fails as surely as
// a wrong number.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The fixture's figures worked by hand: copper's economic mean 23.75 of 35,
// 5 of 12 deposits economic, 4 of 8 iterations with one (Wilson interval by
// a short script), at factor 1.5 28.75 of 35, 9 of 12 and 6 of 8.
TEST(EconomicTextTest, TheFiguresOfTheHandWorkedScreening) {
  const std::vector<std::string> lines = Lines(fixture::EconomicArea());
  for (const std::string& l : lines) EXPECT_LE(l.size(), 80u) << l;
  // Rounded to four decimals: 23.75 / 35 = 0.6786, 28.75 / 35 = 0.8214 and 5 / 12 = 0.4167. The
  // price entry is too long for 80 columns, so its basis stands on a second line, indented by the
  // eight characters of "  PRICE ".
  for (const char* expected : {
           "ECONOMIC SCREENING BASE",
           "  SHA-256 eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
           "  MONEY USD OF 2024   DISCOUNT RATE 0.08   HURDLE 0",
           "  CAPITAL COST INDEX 1989 355.4, 2024 799",
           "  SCREENED 2026-03-15T08:00:00+01:00 (PROGRAM 1.0.0)",
           "  PRICE COPPER 9149 USD PER metric_ton, RECOVERY 0.87, PAYABLE 0.965, CHARGE 0;",
           "        BASIS: 2024 annual average, nominal",
           "  NO PRICE (EARNS NOTHING): GOLD",
           "  PRICE FACTORS 1, 1.5",
           "ECONOMIC, BASE, PRICE FACTOR 1: AREA TOTALS (METRIC TONS)",
           "ECONOMIC, BASE, PRICE FACTOR 1.5: RUN 1, MODEL 17 (METRIC TONS)",
           "ECONOMIC SHARE OF THE MEAN: COPPER 0.6786, GOLD 0.0000",
           "ECONOMIC SHARE OF THE MEAN: COPPER 0.8214, GOLD 0.0000",
           "DEPOSITS 12, ECONOMIC 5 (FRACTION 0.4167), EXTRAPOLATED 2, NO ORE TONNAGE 1",
           "P(AT LEAST ONE ECONOMIC DEPOSIT) 0.5000  95 % FROM 0.2152 TO 0.7848",
           "P(AT LEAST ONE ECONOMIC DEPOSIT) 0.7500  95 % FROM 0.4093 TO 0.9285",
           "SUM OF THE ECONOMIC DEPOSITS' NPVS, USD OF 2024",
           "PRICE SENSITIVITY, BASE: AREA TOTALS",
           "           1             0.4167                    0.5000",
           "         1.5             0.7500                    0.7500",
           "COPPER                 1              23.75     0.6786",
           "                     1.5              28.75     0.8214",
       }) {
    EXPECT_TRUE(Has(lines, expected)) << expected;
  }
  // Copper's rows: in place 0..70 (mean 35, at 0.5 s_(4) = 30), economic
  // {0,0,0,0,20,40,60,70} sorted (mean 23.75, at 0.5 s_(4) = 0, P(none) 0.5).
  const auto at = std::find(lines.begin(), lines.end(),
                            "ECONOMIC, BASE, PRICE FACTOR 1: AREA TOTALS (METRIC TONS)");
  // Guards the offsets below, which count from the heading: the commodity name is three lines
  // down, its in-place row four and its economic row seven.
  ASSERT_NE(lines.end(), at);
  EXPECT_EQ("COPPER", at[3]);
  // The last column is the share of iterations with no amount: one zero in eight is 0.1250.
  EXPECT_EQ("  IN PLACE           0         0        30        70        70        35  0.1250",
            at[4]);
  EXPECT_EQ("  ECONOMIC           0         0         0        70        70     23.75  0.5000",
            at[7]);
}

TEST(EconomicTextTest, StaleTotalsAreListedNotReported) {
  record::AreaRecord r = fixture::EconomicArea();
  r.state.totals_sha256 = "totals-2";
  const std::vector<std::string> lines = Lines(std::move(r));
  // This is the first 80 characters of the warning; the rest wraps to the next line.
  EXPECT_TRUE(Has(
      lines, "WARNING: THE TOTALS WERE SCREENED BEFORE THE LATEST ADDITION TO THEM AND ARE NOT"));
  EXPECT_FALSE(Has(lines, "ECONOMIC, BASE, PRICE FACTOR 1: AREA TOTALS (METRIC TONS)"));
  EXPECT_TRUE(Has(lines, "ECONOMIC, BASE, PRICE FACTOR 1: RUN 1, MODEL 17 (METRIC TONS)"));
}

TEST(EconomicTextTest, ARunMadeAfterTheScreeningIsListed) {
  record::AreaRecord r = fixture::EconomicArea();
  // The state's digest is left alone here, unlike in the stale case; the new run, number 2, is
  // listed by id but gets no section.
  fixture::AddRun(r, 28, false, {fixture::Amounts(2, {1, 1, 1, 1, 1, 1, 1, 1})});
  const std::vector<std::string> lines = Lines(std::move(r));
  EXPECT_TRUE(Has(lines, "  RUNS NOT SCREENED (MADE AFTER THE SCREENING): 2"));
  EXPECT_FALSE(Has(lines, "ECONOMIC, BASE, PRICE FACTOR 1: RUN 2, MODEL 28 (METRIC TONS)"));
}

TEST(EconomicTextTest, NothingWithoutScreenings) {
  record::AreaRecord r = fixture::EconomicArea();
  r.economics.clear();
  // Without a scenario there is not even a heading.
  EXPECT_TRUE(Lines(std::move(r)).empty());
}

}  // namespace
}  // namespace report
