// kestonr --combine on records of areas and regions, and what the region
// records hold, read back with plain SQL and the tests' own decoder. The
// areas are small records written here (3 iterations, one added run each).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "record/record_writer.h"
#include "record/sha256.h"
#include "record/test_record.h"
#include "tests/support/hex_floats.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_models.h"

namespace {

struct Tract {
  const char* name;
  const char* started;
  std::int32_t seed;
  std::vector<record::CommodityAmounts> totals;
};

// A: 16777216 in iteration 1, where B and C add 1 each: in 4-byte
// arithmetic 16777216 + 1 is a tie that goes to the even 16777216, twice, so
// the region's total is 16777216 where the double sum is 16777218.
const Tract kTracts[] = {
    {"A", "2026-05-01T10:00:00+02:00", 101, {{2, {0, 0, 0.5f}}, {19, {16777216, 1, 0.1f}}}},
    {"B", "2026-05-01T11:00:00+02:00", 102, {{19, {1, 1, 0.2f}}}},
    {"C", "2026-05-02T09:00:00+02:00", 103, {{2, {2.5f, 0, 0}}, {19, {1, 0, 0.3f}}}},
};

class KestonrRegionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Tract& t : kTracts) {
      record::AreaRecord r = record::SampleRecord();
      r.runs.resize(1);
      r.runs[0].seed_state = t.seed;
      r.runs[0].amounts = t.totals;
      r.totals = t.totals;
      r.state.pending_run.reset();
      r.state.totals_sha256 = std::string(64, static_cast<char>('a' + (t.seed - 101)));
      r.area.short_name = t.name;
      r.area.created_at = t.started;
      r.area.tract_id = std::string("T-") + t.name;
      record::RecordWriter writer;
      std::string err;
      const std::string file = std::string(t.name) + ".db";
      ASSERT_EQ(record::WriterOpen::kOpen, writer.Open(dir_.File(file), file, &err)) << err;
      ASSERT_TRUE(writer.ReplaceAll(r, &err)) << err;
    }
  }

  support::RunResult Kestonr(const std::string& args) {
    return support::RunInDir(dir_.path(),
                             support::ShellQuote(support::ProgramPath("kestonr")) + " " + args);
  }

  // Every listed commodity's totals: "code:amount,amount,amount".
  std::vector<std::string> Totals(const std::string& file) {
    std::vector<std::string> out;
    for (const std::string& row :
         record::SqlRows(dir_.File(file),
                         "SELECT commodity, hex(amounts) FROM totals_amount "
                         "ORDER BY commodity")) {
      const std::size_t bar = row.find('|');
      std::string line = row.substr(0, bar) + ":";
      for (float f : support::FloatsFromHex(row.substr(bar + 1))) {
        line += (line.back() == ':' ? "" : ",") + std::to_string(f);
      }
      out.push_back(line);
    }
    return out;
  }

  support::TempDir dir_;
};

// Worked out by hand (and by Python's struct on 4-byte reals): iteration 3 of
// commodity 19 is (0.1f + 0.2f) + 0.3f = 0x1.333334p-1 in 4-byte arithmetic.
TEST_F(KestonrRegionTest, ARegionCombinedAgainGivesTheSumOfAllItsAreasBitForBit) {
  support::RunResult r = Kestonr("--format json --combine R A B");
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("R.db: REGION RECORD WRITTEN (2 MEMBERS, 2 AREAS)\n", r.err);
  r = Kestonr("--format json --combine BIG R C");
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("BIG.db: REGION RECORD WRITTEN (2 MEMBERS, 3 AREAS)\n", r.err);
  r = Kestonr("--format json --combine ALL A B C");
  ASSERT_EQ(0, r.status) << r.err;

  const std::string all = dir_.File("ALL.db"), big = dir_.File("BIG.db");
  const std::vector<std::string> blobs =
      record::SqlRows(all, "SELECT commodity, hex(amounts) FROM totals_amount ORDER BY commodity");
  EXPECT_EQ(blobs, record::SqlRows(big,
                                   "SELECT commodity, hex(amounts) FROM totals_amount "
                                   "ORDER BY commodity"));
  ASSERT_EQ(2u, blobs.size());
  const std::vector<float> c19 = support::FloatsFromHex(blobs[1].substr(3));
  EXPECT_EQ((std::vector<float>{16777216.0f, 2.0f, 0x1.333334p-1f}), c19);
  EXPECT_EQ((std::vector<std::string>{"2:0.000000,0.000000,0.500000",
                                      "19:16777216.000000,2.000000,0.300000"}),
            Totals("R.db"));  // A and B alone

  // BIG's members: the region R with the digest of its totals arrays (each
  // commodity's code in 4 little-endian bytes, then its BLOB), and C with its
  // totals file's digest; its areas: A and B through R, then C.
  std::string bytes;
  for (const std::string& row :
       record::SqlRows(dir_.File("R.db"),
                       "SELECT commodity, hex(amounts) FROM totals_amount ORDER BY commodity")) {
    const int code = std::stoi(row.substr(0, row.find('|')));
    bytes += std::string{static_cast<char>(code), 0, 0, 0};
    const std::string hex = row.substr(row.find('|') + 1);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
  }
  EXPECT_EQ((std::vector<std::string>{"1|R|region||" + record::Sha256Hex(bytes),
                                      "2|C|area|T-C|" + std::string(64, 'c')}),
            record::SqlRows(big,
                            "SELECT position, short_name, kind, tract_id, totals_sha256 "
                            "FROM region_member ORDER BY position"));
  EXPECT_EQ((std::vector<std::string>{"1|1|A|2026-05-01T10:00:00+02:00|T-A",
                                      "2|1|B|2026-05-01T11:00:00+02:00|T-B",
                                      "3|2|C|2026-05-02T09:00:00+02:00|T-C"}),
            record::SqlRows(big,
                            "SELECT position, member, short_name, created_at, tract_id "
                            "FROM region_leaf ORDER BY position"));
  EXPECT_EQ((std::vector<std::string>{"BIG|region|3|0|0|0"}),
            record::SqlRows(big,
                            "SELECT short_name, kind, iterations, (SELECT count(*) FROM run), "
                            "(SELECT count(*) FROM resume_state), (SELECT count(*) FROM "
                            "area_count) FROM area"));

  // A region alone is reported like an area, with its own header.
  r = Kestonr("--format text BIG");
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(0u, r.out.find("REGION BIG, 3 ITERATIONS, A REGION OF 3 AREAS\n"
                           "SUM OF THE TOTALS OF R, C\n"))
      << r.out;
}

// An area counted twice, directly or through a region, and a record of the
// region's name already there: refused, nothing written.
TEST_F(KestonrRegionTest, AnAreaTwiceOrARecordOfThatNameIsRefused) {
  ASSERT_EQ(0, Kestonr("--format json --combine R A B").status);
  ASSERT_EQ(0, Kestonr("--format json --combine BIG R C").status);
  const auto before = support::FilesIn(dir_.path());
  const std::string a = "(A, STARTED 2026-05-01T10:00:00+02:00)";
  const struct {
    const char* args;
    int status;
    std::string line;
  } cases[] = {
      {"--combine X R A", 2, "A IS COUNTED TWICE: IN R AND IN A " + a},
      {"--combine X BIG R", 2, "A IS COUNTED TWICE: IN BIG AND IN R " + a},
      {"--combine X C BIG", 2,
       "C IS COUNTED TWICE: IN C AND IN BIG (C, STARTED 2026-05-02T09:00:00+02:00)"},
      {"--combine X R R", 2, "R AND R ARE THE SAME REGION (R, STARTED "},
      {"--combine X A C A", 2, "A AND A ARE THE SAME AREA " + a},
      {"--combine R A C", 1,
       "R.db: A RECORD OF THAT NAME IS THERE ALREADY - IT IS NEVER OVERWRITTEN"},
      {"--combine a B C", 1,
       "a.db: A RECORD OF THAT NAME IS THERE ALREADY - IT IS NEVER OVERWRITTEN"},
  };
  for (const auto& c : cases) {
    const support::RunResult r = Kestonr(c.args);
    EXPECT_EQ(c.status, r.status) << c.args;
    EXPECT_EQ(0u, r.err.find(c.line)) << c.args << ": " << r.err;
    EXPECT_TRUE(before == support::FilesIn(dir_.path())) << c.args;
    EXPECT_FALSE(std::filesystem::exists(dir_.File("X-report"))) << c.args;
  }
}

// A region's record broken by hand is refused as damaged when it is read.
TEST_F(KestonrRegionTest, ADamagedRegionRecordIsRefused) {
  ASSERT_EQ(0, Kestonr("--format json --combine R A B").status);
  const struct {
    const char* damage;
    const char* line;
  } cases[] = {
      {"UPDATE region_leaf SET short_name = 'A', created_at = '2026-05-01T10:00:00+02:00', "
       "tract_id = 'T-A' WHERE position = 2",
       "R.db: DAMAGED (region_leaf 2 is not the area member 2 itself)"},
      {"DELETE FROM region_leaf WHERE position = 2",
       "R.db: DAMAGED (region_leaf: member 2 covers 0 areas)"},
      {"UPDATE region_member SET totals_sha256 = 'x' WHERE position = 1",
       "R.db: DAMAGED (region_member.totals_sha256 of region_member 1 is not a SHA-256 "
       "digest)"},
      {"INSERT INTO resume_state (generator, last_model, totals_sha256) VALUES (1, 1, '')",
       "R.db: DAMAGED (the resume_state table has 1 rows, not 0 in a region)"},
  };
  ASSERT_EQ(0, support::RunInDir(dir_.path(), "cp R.db saved.db").status);
  for (const auto& c : cases) {
    record::ExecSql(dir_.File("R.db"), c.damage);
    for (const char* args : {"--combine X R C", "R"}) {
      const support::RunResult r = Kestonr(std::string("--format json ") + args);
      EXPECT_EQ(2, r.status) << c.damage;
      EXPECT_EQ(std::string(c.line) + "\n", r.err) << c.damage;
    }
    ASSERT_EQ(0, support::RunInDir(dir_.path(), "cp saved.db R.db").status);
  }
}

TEST_F(KestonrRegionTest, KestonbDoesNotResumeARegion) {
  ASSERT_EQ(0, Kestonr("--format json --combine R A B").status);
  support::WriteModels7And8(dir_);
  const auto before = support::FilesIn(dir_.path());
  const support::RunResult r = support::RunInDir(
      dir_.path(), support::ShellQuote(support::ProgramPath("kestonb")) + " --resume R </dev/null");
  EXPECT_EQ(2, r.status);
  EXPECT_EQ("R.db: A REGION RECORD, NOT AN AREA - IT CANNOT BE RESUMED\n", r.err);
  EXPECT_TRUE(before == support::FilesIn(dir_.path()));

  // Nor does a plan that names it.
  dir_.Write("plan.toml",
             "[area]\nshort_name = \"R\"\niterations = 3\nresume = true\n"
             "requested_by = \"X\"\narea_name = \"R\"\nseed = 12345\n\n"
             "[[run]]\nmodel = 7\nquantiles = [1, 3, 8]\n");
  const auto planned = support::FilesIn(dir_.path());
  const support::RunResult b = support::RunInDir(
      dir_.path(), support::ShellQuote(support::ProgramPath("kestonb")) + " --batch plan.toml");
  EXPECT_EQ(2, b.status);
  EXPECT_NE(std::string::npos,
            b.err.find("R.db: A REGION RECORD, NOT AN AREA - IT CANNOT BE RESUMED\n"))
      << b.err;
  // Nothing but the area lock, which a plan takes before it reads the record.
  auto after = support::FilesIn(dir_.path());
  after.erase("R.lck");
  EXPECT_TRUE(planned == after);
}

}  // namespace
