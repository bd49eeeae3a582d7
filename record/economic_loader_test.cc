/*
 * Checks how loading a record answers when its stored economic screening has been altered. Each
 * case writes a new record with a screening, runs one piece of SQL straight on the database file,
 * loads the area and compares the outcome with the expected text. Two tables hold edits that must
 * be refused with an exact cause, first for single columns and links, then for rules across
 * tables; a third holds edits that must still load. The last test loads stored records of older
 * formats and expects an empty list of screenings.
 */
#include "record/economic_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "record/record_loader.h"
#include "record/record_writer.h"
#include "record/test_economics.h"
#include "record/test_record.h"
#include "tests/support/temp_dir.h"

namespace record {
namespace {

// SampleRecord() with SampleEconomics() written; its scopes have scope_id 1
// to 6: factor 1 (factor_index 0) run 1, run 2, totals, then factor 0.5.
class EconomicLoaderTest : public ::testing::Test {
 protected:
  // Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper, so
  // LoadAfter still goes on and its comparison is likely to fail as well. The writer is a local
  // and is gone before the SQL edit touches the file.
  void WriteScreened() {
    RecordWriter writer;
    std::string err;
    ASSERT_EQ(WriterOpen::kOpen, writer.Open(Path(), "TRACT4.db", &err)) << err;
    ASSERT_TRUE(writer.ReplaceAll(SampleScreenedRecord(SampleRecord()), &err)) << err;
  }
  // The same file name is given to the writer, to LoadRecord and to the expected refusal lines,
  // which begin with it, so a change here has to be made in all of them.
  std::string Path() const { return dir_.File("TRACT4.db"); }
  // The load's refusal line after `sql`, or "LOADED".
  std::string LoadAfter(const char* sql) {
    // Every edit starts from a newly written file, so edits do not add up and the scope_id values
    // named in the SQL hold for each case.
    WriteScreened();
    ExecSql(Path(), sql);
    AreaRecord record;
    std::string err;
    // The file is removed straight after the load, because the next case of the same test writes
    // to the same path.
    const LoadStatus status = LoadRecord(dir_.path(), "TRACT4.db", &record, &err);
    ::unlink(Path().c_str());
    // The error text is returned only for a refusal. An edit that loads when it should not
    // therefore shows up as LOADED in the failed comparison, not as an empty string.
    return status == LoadStatus::kLoaded ? "LOADED" : err;
  }

  // GoogleTest builds a new fixture for each test, but all the cases inside one test share this
  // directory.
  support::TempDir dir_;
};

// One edit and the refusal it must bring about.
struct Case {
  // May hold several statements separated by semicolons; they run in order on the written record.
  const char* sql;
  // Only the text between the parentheses of the refusal line; the loops add the file name and the
  // DAMAGED wording.
  const char* cause;
};

// Contents the format does not allow, whatever the other tables hold.
TEST_F(EconomicLoaderTest, ContentsOutsideTheFormatAreDamaged) {
  // Where two checks could object, the edit keeps the other one content.
  // X'FFFFFFFF0000000002000000' is -1, 0, 2 in little-endian order, so economic_sum is set to 1
  // and only the negative count is left to refuse. Three 4-byte counts take 12 bytes, hence
  // zeroblob(11) is one short. The npv_sum blob is a NaN followed by two zeros; its npv_total is
  // left alone, so the case also shows that the NaN is reported rather than the total. Deleting
  // scope 1 leaves its amount rows pointing nowhere.
  const Case cases[] = {
      {"DROP TABLE economic_amount", "no such table: economic_amount"},
      {"PRAGMA ignore_check_constraints = ON; UPDATE economic_scope SET n = 2 WHERE scope_id = 1",
       "economic_scope.n is not the area's iteration count"},
      {"PRAGMA ignore_check_constraints = ON; UPDATE economic_scope SET count_type = 'f4'",
       "economic_scope.count_type is not 4-byte integers"},
      {"PRAGMA ignore_check_constraints = ON; UPDATE economic_scope SET npv_size = 4",
       "economic_scope.npv_type is not 8-byte reals"},
      {"PRAGMA ignore_check_constraints = ON; "
       "UPDATE economic_scope SET deposits = zeroblob(11) WHERE scope_id = 1",
       "economic_scope.deposits holds 11 bytes for 3 counts"},
      {"UPDATE economic_scope SET economic_sum = 4 WHERE scope_id = 1",
       "economic_scope.economic_sum is not the sum of its counts"},
      {"UPDATE economic_scope SET economic_deposits = X'FFFFFFFF0000000002000000', "
       "economic_sum = 1 WHERE scope_id = 1",
       "economic_scope.economic_deposits count 1 is negative"},
      {"UPDATE economic_scope SET npv_total = 1 WHERE scope_id = 1",
       "economic_scope.npv_total is not the sum of the NPV sums"},
      {"UPDATE economic_scope SET npv_sum = "
       "X'000000000000F87F00000000000000000000000000000000' WHERE scope_id = 1",
       "economic_scope.npv_sum sum 1 is not finite"},
      {"UPDATE economic_scope SET run_id = 3 WHERE scope_id = 2",
       "economic_scope.run_id 3 is not a run"},
      {"UPDATE economic_scope SET factor_index = 5 WHERE scope_id = 2",
       "economic_scope.factor_index 5 is not a factor of its scenario"},
      {"UPDATE economic_amount SET amount_sum = 1 WHERE commodity = 19",
       "economic_amount.amount_sum is not the sum of the amounts"},
      {"DELETE FROM economic_scope WHERE scope_id = 1",
       "economic_amount.scope_id 1 is not a scope"},
      {"UPDATE economic_factor SET factor_index = 2 WHERE factor_index = 1",
       "economic_factor.factor_index skips or repeats a factor"},
      {"UPDATE economic_price SET entry = 3 WHERE entry = 2",
       "economic_price.entry skips or repeats an entry"},
      {"PRAGMA ignore_check_constraints = ON; UPDATE economic_price SET models = '[1,'",
       "economic_price.models is not a list of models"},
      {"PRAGMA ignore_check_constraints = ON; UPDATE economic_index SET cost = 'plant' "
       "WHERE cost = 'capital'",
       "economic_index.cost is neither capital nor operating"},
      {"UPDATE economic_scenario SET money_year = 1700",
       "economic_scenario.money_year 1700 is out of range"},
      {"UPDATE economic_scenario SET totals_sha256 = ''",
       "economic_scenario.totals_sha256 is empty"},
      {"PRAGMA ignore_check_constraints = ON; UPDATE economic_scenario SET unpriced = '[1,2'",
       "economic_scenario.unpriced is not a list of codes"},
      {"UPDATE economic_scenario SET scenario_id = 2",
       "economic_index.scenario_id 1 is not a scenario"},
  };
  // EXPECT lets the remaining cases run after a mismatch, and the SQL is printed to tell which one
  // failed. The whole line is compared, so a change of wording in the loader has to be made here
  // too.
  for (const Case& c : cases) {
    EXPECT_EQ(std::string("TRACT4.db: DAMAGED (") + c.cause + ")", LoadAfter(c.sql)) << c.sql;
  }
}

// The rules across the tables and with the runs (record/record_invariants.h).
TEST_F(EconomicLoaderTest, ScreeningsThatBreakARuleAreDamaged) {
  // The edits keep sums and extremes in step with the changed bytes, or the column checks would
  // refuse them before the rule is reached. X'000000000500000001000000' is 0, 5, 1, so
  // extrapolated_sum is 6; run 2 has 0, 4, 0 deposits, and iteration 2 is the first with too many.
  // hex(zeroblob(128)) gives 256 characters, one over the limit for a name. Clearing totals_sha256
  // declares a screening without totals, so the totals' scopes still stored are too many. A second
  // scope with a NULL run_id is reported as run 0.
  const Case cases[] = {
      {"UPDATE economic_scenario SET text = text || ' '",
       "economic_scenario.text of scenario 1 does not have its digest"},
      {"UPDATE economic_scenario SET sha256 = upper(sha256)",
       "economic_scenario.sha256 of scenario 1 is not a SHA-256 digest"},
      {"UPDATE economic_scenario SET totals_sha256 = '../TRACT4.TOT'",
       "economic_scenario.totals_sha256 of scenario 1 is not a SHA-256 digest"},
      {"UPDATE economic_scenario SET name = replace(hex(zeroblob(128)), '0', 'N')",
       "economic_scenario.name of scenario 1 is longer than 255 bytes"},
      {"UPDATE economic_scenario SET name = 'A' || char(10) || 'B'",
       "economic_scenario.name of scenario 1 holds a CR, LF or NUL byte"},
      {"UPDATE economic_scenario SET name = char(27) || '[2J'",
       "economic_scenario.name or currency of scenario 1 holds a control character"},
      {"UPDATE economic_scenario SET name = ''", "economic_scenario.name is empty"},
      {"UPDATE economic_scenario SET discount_rate = 1.5",
       "economic_scenario.discount_rate or hurdle of scenario 1 is out of range"},
      {"UPDATE economic_scenario SET unpriced = '[47]'",
       "economic_scenario.unpriced of scenario 1 is not a list of commodity codes"},
      {"UPDATE economic_index SET value = 0 WHERE year = 1989 AND cost = 'operating'",
       "economic_index of scenario 1 is not one positive value per year"},
      {"UPDATE economic_price SET recovery = 1.5 WHERE commodity = 5",
       "economic_price of commodity 5 of scenario 1 is out of range"},
      {"UPDATE economic_price SET basis = 'A' || char(9) || 'B' WHERE commodity = 5",
       "economic_price.unit or basis of scenario 1 is not a printable text of at most 1000 bytes"},
      {"UPDATE economic_factor SET price_factor = -1 WHERE factor_index = 1",
       "economic_factor.price_factor of scenario 1 is not finite and 0 or more"},
      // Run 2's deposits are 0, 4, 0 under both factors.
      {"UPDATE economic_scope SET economic_deposits = X'010000000000000000000000', "
       "economic_sum = 1 WHERE scope_id = 2",
       "economic_scope of run 2 of scenario 1 counts more deposits than it has at iteration 1"},
      {"UPDATE economic_scope SET no_ore = X'010000000000000000000000', no_ore_sum = 1 "
       "WHERE scope_id = 5",
       "economic_scope of run 2 of scenario 1 counts more deposits than it has at iteration 1"},
      {"UPDATE economic_scope SET extrapolated = X'000000000500000001000000', "
       "extrapolated_sum = 6 WHERE scope_id = 5",
       "economic_scope of run 2 of scenario 1 counts more deposits than it has at iteration 2"},
      // Run 1's commodity 19 is 1e6, 0, 3.25e6 in place; 3.5e6f is 4A559F80.
      {"UPDATE economic_amount SET amounts = X'0024744900000000809F554A', amount_sum = 4500000.0, "
       "amount_max = 3500000.0 WHERE commodity = 19 AND scope_id = 1",
       "economic_amount of commodity 19 of run 1 of scenario 1 at iteration 3 is above the "
       "in-place amount"},
      {"UPDATE economic_amount SET amounts = X'0024744900000000809F554A', amount_sum = 4500000.0, "
       "amount_max = 3500000.0 WHERE commodity = 19 AND scope_id = 3",
       "economic_amount of commodity 19 of the totals of scenario 1 at iteration 3 is above the "
       "in-place amount"},
      // Run 1 holds no commodity 5 (1.0f is 3F800000).
      {"INSERT INTO economic_amount VALUES (1, 5, 'f4', 4, 3, 1.0, 2, 0.0, 1.0, "
       "X'0000803F0000000000000000')",
       "economic_amount of commodity 5 of run 1 of scenario 1 at iteration 1 is above the "
       "in-place amount"},
      {"DELETE FROM economic_amount WHERE scope_id = 2; DELETE FROM economic_scope "
       "WHERE scope_id = 2",
       "economic_scope of scenario 1 does not hold one scope per price factor and run and the "
       "totals"},
      // Run 1's counts: two iterations of 2 deposits, one of 5.
      {"UPDATE economic_scope SET deposits = X'050000000500000002000000', deposit_sum = 12 "
       "WHERE scope_id = 1",
       "economic_scope.deposits of run 1 of scenario 1 do not match the run's deposit counts"},
      {"UPDATE economic_scope SET deposits = X'020000000500000003000000', deposit_sum = 10 "
       "WHERE scope_id = 3",
       "economic_scope.deposits of the totals of scenario 1 are not the added runs' at iteration "
       "3"},
      // NPV sums 5, 125.5, 0 (struct.pack('<3d', ...)) where iteration 1 has none economic.
      {"UPDATE economic_scope SET npv_sum = X'00000000000014400000000000605F400000000000000000', "
       "npv_total = 130.5 WHERE scope_id = 2",
       "economic_scope of run 2 of scenario 1 has an NPV sum or economic amount without an "
       "economic deposit at iteration 1"},
      {"INSERT INTO economic_amount VALUES (4, 19, 'f4', 4, 3, 1000000.0, 2, 0.0, 1000000.0, "
       "X'002474490000000000000000')",
       "economic_scope of run 1 of scenario 1 has an NPV sum or economic amount without an "
       "economic deposit at iteration 1"},
      {"UPDATE economic_scenario SET totals_sha256 = NULL",
       "economic_scope of scenario 1 does not hold one scope per price factor and run"},
      {"UPDATE economic_scope SET run_id = NULL WHERE scope_id = 2",
       "economic_scope.run_id 0 of scenario 1 is missing, repeated or out of order"},
  };
  // A broken rule is refused in the same form as a bad column, so a caller sees one kind of line
  // for both.
  for (const Case& c : cases) {
    EXPECT_EQ(std::string("TRACT4.db: DAMAGED (") + c.cause + ")", LoadAfter(c.sql)) << c.sql;
  }
}

// The edges: totals screened before a later addition changed them are
// stale, not damaged, whatever they hold; names of 255 bytes; price factor
// 0; a run made after the screening.
TEST_F(EconomicLoaderTest, ScreeningsAtTheEdgesOfTheRulesLoad) {
  // The first edit puts in a well-formed digest of 64 twos that is not the one of the record's
  // totals; with it, the same amounts that are refused for scope 3 above load. 127 zero bytes give
  // 254 letters and one more makes 255. Run 2 may be absent only under both factors, so scopes 2
  // and 5 go together, amounts first; removing scope 2 alone is refused above. The last edit
  // counts 4 of run 2's 4 deposits as no_ore, which is the limit itself.
  const char* edits[] = {
      "UPDATE economic_scenario SET totals_sha256 = replace(hex(zeroblob(32)), '0', '2'); "
      "UPDATE economic_amount SET amounts = X'0024744900000000809F554A', amount_sum = 4500000.0, "
      "amount_max = 3500000.0 WHERE commodity = 19 AND scope_id = 3",
      "UPDATE economic_scenario SET name = replace(hex(zeroblob(127)), '0', 'N') || 'N'",
      "UPDATE economic_factor SET price_factor = 0 WHERE factor_index = 1",
      // Run 2 made after the screening: no scope of it.
      "DELETE FROM economic_amount WHERE scope_id IN (2, 5); "
      "DELETE FROM economic_scope WHERE scope_id IN (2, 5)",
      "UPDATE economic_scope SET no_ore = X'000000000400000000000000', no_ore_sum = 4 "
      "WHERE scope_id = 5",
  };
  // The edits run on the same writer output as the refused ones, so a rule made too strict fails
  // here with the refusal line in the message.
  for (const char* sql : edits) EXPECT_EQ("LOADED", LoadAfter(sql)) << sql;
}

// Formats 1 and 2 hold no screenings.
TEST_F(EconomicLoaderTest, OlderFormatsHoldNone) {
  // Both fixtures are stored files, not output of the present writer, so this does not depend on
  // what RecordWriter can still produce.
  for (const char* fixture :
       {"tests/testdata/record_v1/OLDFMT.db", "tests/testdata/record_v2/FMTTWO.db"}) {
    // The load works on a copy in the temporary directory, which leaves the stored fixture as it
    // is. Both use the name OLD.db in turn, so the first copy is removed before the second is
    // made.
    dir_.CopyIn(support::SourcePath(fixture), "OLD.db");
    AreaRecord record;
    std::string err;
    // ASSERT ends the test at the first fixture that does not load, since an empty list in a
    // record that failed to load would prove nothing.
    ASSERT_EQ(LoadStatus::kLoaded, LoadRecord(dir_.path(), "OLD.db", &record, &err)) << err;
    // An older record loads with an empty list, whereas a current one with economic_amount dropped
    // is refused as damaged.
    EXPECT_TRUE(record.economics.empty());
    ::unlink(dir_.File("OLD.db").c_str());
  }
}

}  // namespace
}  // namespace record
