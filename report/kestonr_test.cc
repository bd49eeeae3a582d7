/*
 * Runs the kestonr command through an in-memory fixture and checks what a user would see: the
 * status, the text on both output streams and the files left in the record folder. A test adds
 * records under their file names, calls the fixture with an argument list and then reads out, err
 * and dir. A later call replaces the texts of the call before it, while the files stay, so the
 * order of calls within a test matters. Status 2 stands for refused arguments or records, 1 for an
 * output that cannot be written or an out-of-memory failure.
 */
#include "report/kestonr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>

#include "common/file_open.h"
#include "common/version.h"
#include "report/kestonr_fixture.h"
#include "report/record_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace report {
namespace {

namespace fs = std::filesystem;

using Kestonr = InMemoryKestonr;

// Gives a record whose one run was added to the totals, so that run and totals hold the same
// amounts. Callers pass as many tonnes as iterations; nothing here checks it.
record::AreaRecord Tract(const std::string& name, int iterations, std::vector<float> tonnes,
                         std::int32_t seed) {
  record::AreaRecord r = fixture::Area(name, iterations);
  // Uses the amounts before the next line moves them away, so the run has to be filled first.
  fixture::AddRun(r, 8, true, {fixture::Amounts(19, tonnes)}).seed_state = seed;
  r.totals = {fixture::Amounts(19, std::move(tonnes))};
  // The second count takes the remainder, so the two add up to the iterations for odd numbers too:
  // 3 gives 1 and 2.
  r.area_counts = {{0, 0.5f, iterations / 2}, {1, 0.5f, iterations - iterations / 2}};
  return r;
}

TEST(KestonrTest, WritesEveryFormatOfEachArea) {
  Kestonr k;
  k.Add("T1.db", Tract("T1", 4, {0, 1, 2, 3}, 7));
  k.Add("T2.db", Tract("T2", 2, {5, 0}, 8));
  ASSERT_EQ(0, k({"T1", "T2", "--output", "out/sub"})) << k.err;
  EXPECT_EQ("", k.err);
  // In name order, as Files lists them, so the list for both areas needs no sorting.
  const std::vector<std::string> per_area = {
      "-iterations.csv", "-report.html",  "-run1-c19.svg",   "-run1-counts.svg",
      "-summary.csv",    "-summary.json", "-totals-c19.svg", "-totals-counts.svg"};
  std::vector<std::string> want;
  for (const char* area : {"T1", "T2"}) {
    for (const std::string& f : per_area) want.push_back(area + f);
  }
  EXPECT_EQ(want, k.Files("out/sub"));
  EXPECT_EQ(0u, k.out.find("ASSESSMENT AREA T1, 4 ITERATIONS\n"));
  EXPECT_NE(std::string::npos, k.out.find("\n\nASSESSMENT AREA T2, 2 ITERATIONS\n"));
  const std::string svg = k.dir.Read("out/sub/T1-totals-c19.svg");
  EXPECT_EQ(0u, svg.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns="));
}

// A record found without regard to case is reported under the short name it
// records (the files carry the name as typed); the same record named twice
// in a combination is refused, exit 2, before anything is written.
TEST(KestonrTest, TheRecordedShortNameAndOneAreaCombinedTwice) {
  Kestonr k;
  k.Add("HILLS.db", Tract("HILLS", 4, {0, 1, 2, 3}, 7));
  k.Add("T2.db", Tract("T2", 4, {5, 0, 1, 1}, 8));
  ASSERT_EQ(0, k({"--format", "text,html", "hills"})) << k.err;
  EXPECT_EQ(0u, k.out.find("ASSESSMENT AREA HILLS, 4 ITERATIONS\n")) << k.out;
  EXPECT_NE(std::string::npos,
            k.dir.Read("hills-report/hills-report.html").find("<h1>Assessment area HILLS</h1>"));
  // The list taken here includes the hills-report folder's presence only through its record files;
  // a refused combination must neither add nor remove one, AB-style region records included.
  const std::vector<std::string> before = k.Files();
  // The second case puts T2 between the two and changes the letter case, so comparing neighbours
  // or the typed names would miss it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--combine", "R", "HILLS", "HILLS"},
        std::vector<std::string>{"--combine", "R", "HILLS", "T2", "hills"}}) {
    EXPECT_EQ(2, k(args));
    EXPECT_EQ(0u, k.err.find("HILLS AND ")) << k.err;
    EXPECT_NE(std::string::npos, k.err.find(" ARE THE SAME AREA (HILLS, STARTED ")) << k.err;
    EXPECT_EQ(before, k.Files());
  }
}

TEST(KestonrTest, FormatsChooseTheOutputs) {
  Kestonr k;
  k.Add("T1.db", Tract("T1", 4, {0, 1, 2, 3}, 7));
  ASSERT_EQ(0, k({"--format", "text", "--output", "out", "T1"})) << k.err;
  EXPECT_FALSE(fs::exists(k.dir.File("out")));  // nothing to write there
  EXPECT_NE(std::string::npos, k.out.find("AREA TOTALS (METRIC TONS)"));

  ASSERT_EQ(0, k({"--format", "json,csv", "T1"})) << k.err;
  EXPECT_EQ("", k.out);
  // By default each area's files go into a folder of its own beside the record.
  EXPECT_EQ((std::vector<std::string>{"T1.db"}), k.Files());
  EXPECT_EQ((std::vector<std::string>{"T1-iterations.csv", "T1-summary.csv", "T1-summary.json"}),
            k.Files("T1-report"));
}

// --table: one file of every area's summary rows under one header, and
// nothing else written.
TEST(KestonrTest, TableWritesTheRowsOfEveryAreaIntoOneFile) {
  Kestonr k;
  k.Add("T1.db", Tract("T1", 4, {0, 1, 2, 3}, 7));
  k.Add("T2.db", Tract("T2", 2, {5, 0}, 8));
  // A folder already in use: the table is added beside the file in it, and its relative path is
  // taken from the record folder.
  fs::create_directory(k.dir.File("maps"));
  k.dir.Write("maps/keep", "");
  ASSERT_EQ(0, k({"T1", "--table", "maps/all.csv", "T2"})) << k.err;
  EXPECT_EQ("", k.out);
  // Files leaves out folders, so maps does not appear here.
  EXPECT_EQ((std::vector<std::string>{"T1.db", "T2.db"}), k.Files());
  EXPECT_EQ((std::vector<std::string>{"all.csv", "keep"}), k.Files("maps"));
  const std::string table = k.dir.Read("maps/all.csv");
  // The header, then totals and run 1 of T1, the same of T2: 19 TONNES each.
  std::vector<std::string> keys;
  // Starts behind the header's line end and steps from row to row; the key is what stands before
  // the field 19. The last row must end in CRLF too, which brings the position to the table's size
  // and ends the loop.
  for (std::size_t at = table.find("\r\n") + 2; at < table.size();
       at = table.find("\r\n", at) + 2) {
    keys.push_back(table.substr(at, table.find(",19,", at) - at));
  }
  EXPECT_EQ((std::vector<std::string>{"T1,,totals,,,", "T1,,run,1,8,true", "T2,,totals,,,",
                                      "T2,,run,1,8,true"}),
            keys);
  EXPECT_EQ(1, k({"T1", "--table", "none/all.csv"}));
  // rfind from position 0 tests the start alone; the reason after the colon is left open.
  EXPECT_EQ(0u, k.err.rfind(k.dir.path() + "/none/all.csv: ", 0)) << k.err;
}

TEST(KestonrTest, RecordsThatCannotBeReadStopBeforeAnythingIsWritten) {
  Kestonr k;
  k.Add("T1.db", Tract("T1", 4, {0, 1, 2, 3}, 7));
  k.dir.Write("BAD.db", "");  // no record behind it: the loader refuses it
  record::AreaRecord empty = Tract("E", 4, {1, 1, 1, 1}, 9);
  // Set after the record is built, so its amounts are there and the iteration count alone causes
  // the refusal.
  empty.area.iterations = 0;
  k.Add("E.db", empty);
  k.Add("lower.db", Tract("lower", 4, {1, 1, 1, 1}, 9));

  EXPECT_EQ(2, k({"T1", "NOPE"}));
  EXPECT_EQ("NOPE.db: FILE NOT FOUND\n", k.err);
  EXPECT_EQ(2, k({"T1", "BAD"}));
  EXPECT_EQ("BAD.db: DAMAGED (file is not a database)\n", k.err);
  EXPECT_EQ(2, k({"E", "T1"}));
  EXPECT_EQ("E.db: THE AREA HAS 0 ITERATIONS\n", k.err);
  EXPECT_EQ("", k.out);
  EXPECT_EQ((std::vector<std::string>{"BAD.db", "E.db", "T1.db", "lower.db"}), k.Files());

  // Found without regard to case; the files carry the name as given.
  ASSERT_EQ(0, k({"LOWER", "--format", "json"})) << k.err;
  EXPECT_TRUE(k.dir.Exists("LOWER-report/LOWER-summary.json"));

  k.dir.Write("THROW.db", "");
  // Running out of memory ends with 1, not with the 2 of a record that is refused.
  EXPECT_EQ(1, k({"THROW"}));
  EXPECT_EQ("kestonr: out of memory\n", k.err);

  EXPECT_EQ(2, k({"-C", "missing", "T1"}));
  EXPECT_EQ("missing: FOLDER NOT FOUND\n", k.err);
  EXPECT_EQ(2, k({"T1", "--format", "xml"}));
  EXPECT_EQ(
      "kestonr: unknown format \"xml\" in --format (text, csv, json, html) (see kestonr --help)\n",
      k.err);
}

TEST(KestonrTest, AnOutputThatCannotBeWrittenEndsWithStatus1) {
  Kestonr k;
  k.Add("T1.db", Tract("T1", 4, {0, 1, 2, 3}, 7));
  fs::create_directory(k.dir.File("T1-report"));
  // An older result, which the run has to replace before it fails on the page.
  k.dir.Write("T1-report/T1-summary.csv", "old");
  // a file cannot replace a folder
  fs::create_directory(k.dir.File("T1-report/T1-report.html"));
  EXPECT_EQ(1, k({"T1"}));
  EXPECT_EQ(k.dir.path() + "/T1-report/T1-report.html: CANNOT BE WRITTEN\n", k.err);
  // The files are renamed in the order written: those before the page are
  // in place and whole, nothing after it, and no temporary file is left.
  EXPECT_EQ(
      0u,
      k.dir.Read("T1-report/T1-summary.csv").find("short_name,tract_id,scope,run,model,added,"));
  EXPECT_EQ((std::vector<std::string>{"T1-iterations.csv", "T1-summary.csv", "T1-summary.json"}),
            k.Files("T1-report"));

  k.dir.Write("file", "");
  EXPECT_EQ(1, k({"T1", "--output", "file/sub"}));
  EXPECT_EQ(k.dir.path() + "/file/sub: FOLDER CANNOT BE CREATED\n", k.err);
}

TEST(KestonrTest, CombineSumsTheAreasAndRefusesWhatCannotBeSummed) {
  Kestonr k;
  // 16777216 is 2^24, from where floats no longer hold each whole number: adding B's 1 comes out
  // right in double precision but not in float.
  k.Add("A.db", Tract("A", 3, {1, 2, 16777216}, 7));
  k.Add("B.db", Tract("B", 3, {0.5f, 0, 1}, 7));  // the same start as A
  k.Add("C.db", Tract("C", 50, std::vector<float>(50, 1), 9));
  record::AreaRecord none = Tract("N", 3, {1, 1, 1}, 10);
  // A run that is not added, with no totals to sum.
  none.runs[0].added_at.reset();
  none.totals.clear();
  k.Add("N.db", none);

  ASSERT_EQ(0, k({"--combine", "AB", "A", "B", "--format", "json,text"})) << k.err;
  // The shared generator state is a warning, not a refusal: the status is 0 and the region is
  // still written.
  EXPECT_EQ(
      "WARNING: A AND B STARTED FROM THE SAME GENERATOR STATE (7) - THEIR RESULTS ARE NOT "
      "INDEPENDENT\n" +
          k.dir.path() + "/AB.db: REGION RECORD WRITTEN (2 MEMBERS, 2 AREAS)\n",
      k.err);
  // The region record beside the areas' (see region_output.h).
  EXPECT_EQ((std::vector<std::string>{"A.db", "AB.db", "B.db", "C.db", "N.db"}), k.Files());
  EXPECT_EQ((std::vector<std::string>{"AB-summary.json"}), k.Files("AB-report"));
  // Of 3 sums the amount reached with probability 0.05 has rank ceil(0.95 x 3) = 3, the largest.
  const std::string json = k.dir.Read("AB-report/AB-summary.json");
  EXPECT_NE(std::string::npos, json.find("\"combined\": [\"A\", \"B\"]"));
  // Sums 1.5, 2, 16777217 (not a float): the median 2, the mean 16777220.5 / 3.
  EXPECT_NE(std::string::npos, json.find("\"probability\": 0.05, \"amount\": 16777217,"));
  EXPECT_NE(std::string::npos, json.find("\"mean\": 5592406.833333333,"));
  EXPECT_EQ(0u, k.out.find("COMBINED AREA AB, 3 ITERATIONS\nSUM OF THE AREA TOTALS OF A, B\n"));

  EXPECT_EQ(2, k({"--combine", "X", "A", "C"}));
  EXPECT_EQ("A AND C HAVE DIFFERENT ITERATION COUNTS (3, 50)\n", k.err);
  EXPECT_EQ(2, k({"--combine", "X", "A", "N"}));
  EXPECT_EQ("N HAS NO MODEL RUN ADDED TO ITS TOTALS\n", k.err);
  EXPECT_EQ(2, k({"--combine", "X", "A"}));
  EXPECT_EQ("kestonr: --combine needs two or more areas (see kestonr --help)\n", k.err);
  EXPECT_FALSE(k.dir.Exists("X-report"));
}

TEST(KestonrTest, HelpAndVersion) {
  Kestonr k;
  EXPECT_EQ(0, k({"--help"}));
  EXPECT_EQ(0u,
            k.out.find("Usage: kestonr [-C DIR] [-o|--output DIR] [-f|--format LIST] SHORT...\n"));
  EXPECT_EQ(0, k({"--version"}));
  // Built from kVersion, so that a new version needs no change here.
  EXPECT_EQ(std::string("kestonr ") + common::kVersion + "\n", k.out);
}

}  // namespace
}  // namespace report
