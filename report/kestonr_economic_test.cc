// kestonr on records holding economic screenings: which files, which lines
// on standard error, which refusals.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/file_open.h"
#include "report/economic_fixture.h"
#include "report/kestonr.h"
#include "report/kestonr_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace report {
namespace {

using Kestonr = InMemoryKestonr;

// Makes members that can be told apart in a combine: the same amounts under another name, seed and
// scenario digest. Equal amounts keep the expected sums simple, since two members give exactly
// twice one.
record::AreaRecord Named(const std::string& name, const std::string& sha256) {
  record::AreaRecord r = fixture::EconomicArea();
  r.area.short_name = name;
  // The seed is the code of the name's last character, so E1 gets 49 and E2 gets 50. Names must
  // not be empty, and areas combined in one test should end in different characters.
  r.runs[0].seed_state = static_cast<std::int32_t>(name.back());
  r.economics[0].sha256 = sha256;
  return r;
}

// Runs one screened area with no --format, so every format is written, and checks files, text,
// page and JSON against the same fixture.
TEST(KestonrEconomicTest, AScreenedAreaInEveryFormat) {
  Kestonr k;
  k.Add(fixture::EconomicArea());
  ASSERT_EQ(0, k({"E1"})) << k.err;
  EXPECT_EQ("", k.err);
  const std::vector<std::string> files = k.Files("E1-report");
  for (const char* f : {"E1-economic.csv", "E1-econ1-totals-c2.svg", "E1-econ1-totals-c4.svg",
                        "E1-econ1-totals-npv.svg", "E1-totals-c2.svg", "E1-report.html"}) {
    EXPECT_NE(files.end(), std::find(files.begin(), files.end(), f)) << f;
  }
  // The totals are reported, so the runs get tables but no charts of their own.
  EXPECT_EQ(files.end(), std::find(files.begin(), files.end(), "E1-econ1-run1-npv.svg"));
  EXPECT_NE(std::string::npos, k.out.find("\nECONOMIC SCREENING BASE\n"));
  // The bounds agree with a Wilson score interval for 4 of 8 iterations, 0.5 plus or minus 0.2848.
  EXPECT_NE(std::string::npos,
            k.out.find("\nP(AT LEAST ONE ECONOMIC DEPOSIT) 0.5000  95 % FROM 0.2152 TO 0.7848\n"));
  const std::string html = k.dir.Read("E1-report/E1-report.html");
  EXPECT_NE(std::string::npos, html.find("<li><a href=\"#economic\">Economic screening</a></li>"));
  EXPECT_NE(std::string::npos, html.find("<section id=\"economic\">"));
  EXPECT_NE(std::string::npos, html.find("<figure id=\"econ1-totals-npv\">"));
  EXPECT_LT(html.find("<section id=\"economic\">"), html.find("<section id=\"charts\">"));
  const nlohmann::json doc = nlohmann::json::parse(k.dir.Read("E1-report/E1-summary.json"));
  EXPECT_EQ(23.75,
            doc["areas"][0]["economics"][0]["scopes"][0]["commodities"][0]["economic"]["mean"]);
}

// Differing digests and a member without a screening are warnings, not refusals: the status stays
// 0 and the sum is still made.
TEST(KestonrEconomicTest, CombinedScenariosWarnOfDifferentDigests) {
  Kestonr k;
  k.Add(Named("E1", std::string(64, 'a')));
  k.Add(Named("E2", std::string(64, 'b')));
  record::AreaRecord plain = Named("E3", "");
  // Clearing the scenarios sends E3 through the branch of RunCombine that adds a bare name, which
  // is how the sum can list it as left out.
  plain.economics.clear();
  k.Add(std::move(plain));
  ASSERT_EQ(0, k({"--combine", "REG", "E1", "E2", "E3"})) << k.err;
  EXPECT_NE(std::string::npos, k.err.find("WARNING: THE AREAS' SCENARIOS NAMED BASE DIFFER"));
  EXPECT_NE(std::string::npos, k.err.find("WARNING: E3 IS NOT IN THE SUM OF SCENARIO BASE"));
  const std::string html = k.dir.Read("REG-report/REG-report.html");
  EXPECT_NE(std::string::npos, html.find("TRACTS MAY DIFFER IN DEPTH ON PURPOSE"));
  EXPECT_NE(std::string::npos, html.find("<code class=\"hash\">SHA-256 " + std::string(64, 'b')));
  // Twice E1's economic copper: mean 47.5 of 70 in place.
  EXPECT_NE(std::string::npos, k.out.find("ECONOMIC, BASE, PRICE FACTOR 1: COMBINED TOTALS"));
  // 47.5 / 70 = 0.6786, where 70 is twice the 35 in place of one area. Were E3 counted in place as
  // well, the base would be 105 and the share 0.4524.
  EXPECT_NE(std::string::npos, k.out.find("ECONOMIC SHARE OF THE MEAN: COPPER 0.6786"));
  // The CSV keeps full precision where the text rounds to four decimals.
  const std::string csv = k.dir.Read("REG-report/REG-economic.csv");
  EXPECT_NE(std::string::npos,
            csv.find(",economic_amount,2,COPPER,t,8,70,0.6785714285714286,47.5,"))
      << csv;
}

// Two unit squares side by side, one per area. Their ids sit in tract_id, the default property, so
// the tests need no --map-id.
constexpr const char* kTracts = R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"tract_id":"E1"},
 "geometry":{"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,1],[0,0]]]}},
{"type":"Feature","properties":{"tract_id":"E2"},
 "geometry":{"type":"Polygon","coordinates":[[[1,0],[2,0],[2,1],[1,1],[1,0]]]}}]})";

// One screened and one unscreened member on the same map, then two refusals.
TEST(KestonrEconomicTest, MapScenarioAddsTheEconomicMeans) {
  Kestonr k;
  k.Add(Named("E1", std::string(64, 'a')));
  record::AreaRecord plain = Named("E2", "");
  plain.economics.clear();
  k.Add(std::move(plain));
  k.dir.Write("tracts.geojson", kTracts);
  ASSERT_EQ(
      0, k({"--combine", "REG", "--map", "tracts.geojson", "--map-scenario", "BASE", "E1", "E2"}))
      << k.err;
  const nlohmann::json map = nlohmann::json::parse(k.dir.Read("REG-report/REG-map.geojson"));
  const nlohmann::json& p1 = map["features"][0]["properties"];
  EXPECT_EQ(23.75, p1["c2_economic_mean"]);
  // E1 was screened and nothing of commodity 4 proved economic, so the value is a true zero,
  // unlike the null of the unscreened E2 below.
  EXPECT_EQ(0.0, p1["c4_economic_mean"]);
  EXPECT_EQ(35.0, p1["c2_mean"]);
  EXPECT_TRUE(map["features"][1]["properties"]["c2_economic_mean"].is_null());

  // Refusals: exit 2, one line, nothing written (under a name not taken by
  // the first combine's region record).
  const std::vector<std::string> before = k.Files("REG-report");
  EXPECT_EQ(2, k({"--combine", "REG2", "--map", "tracts.geojson", "--map-scenario", "OTHER", "E1",
                  "E2"}));
  // The whole error stream is compared, so an extra warning before the refusal would fail the test
  // too.
  EXPECT_EQ("--map-scenario: NO AREA HOLDS SCENARIO OTHER WITH ITS CURRENT TOTALS\n", k.err);
  EXPECT_FALSE(k.dir.Exists("REG2.db"));
  EXPECT_FALSE(k.dir.Exists("REG2-report"));
  // Refused while the command line is parsed, before any record is read.
  EXPECT_EQ(2, k({"--combine", "REG2", "--map-scenario", "BASE", "E1", "E2"}));
  EXPECT_EQ("kestonr: --map-scenario needs --map (see kestonr --help)\n", k.err);
  // Compares file names only, not contents.
  EXPECT_EQ(before, k.Files("REG-report"));
}

}  // namespace
}  // namespace report
