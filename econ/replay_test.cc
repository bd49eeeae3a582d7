/*
 * Makes a run's record in memory with the plain reference functions and has ReplayRun replay it,
 * so the engine is held against a second working of the same draws. The fixture builds inputs,
 * settings, amounts and end state afresh for each test. One test expects equality; the other
 * changes a single thing at a time and expects a refusal with the right line.
 */
#include "econ/replay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "common/model_def.h"
#include "common/normal_table.h"
#include "engine/deposit_count_reference.h"
#include "engine/generator.h"
#include "engine/sampling_reference.h"
#include "tests/support/model7.h"
#include "tests/support/temp_dir.h"

namespace econ {
namespace {

constexpr int kIterations = 60;

// Model 7's run of 60 iterations as the plain loops draw it: the record that
// a faithful kestonb would have written.
class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream table(support::SourcePath("examples/TNTABLE.DAT"), std::ios::binary);
    inputs_.tntable.assign(std::istreambuf_iterator<char>(table), {});
    inputs_.definition_name = "7.DEF";
    inputs_.definition = support::kDef7;
    inputs_.parameter_name = "MOD7.PAR";
    inputs_.parameter = support::Mod7("1 2", "1 0\r\n0.6 0.8");
    area_.area.iterations = kIterations;
    run_.run_id = 1;
    run_.quantiles = {1, 4, 9};
    run_.p0 = 0.25f;
    run_.seed_state = 31337;

    common::NormalTable normal;
    std::string error;
    ASSERT_TRUE(common::ParseNormalTable("TNTABLE.DAT", inputs_.tntable, normal, &error));
    engine::SampledModel model;
    ASSERT_TRUE(common::ParseModelParameters("MOD7.PAR", inputs_.parameter, 1, model, &error));
    // Set by hand here, while ReplayRun copies them from the definition. Both must agree, or the
    // amounts would land under other commodities.
    model.codes = {19, 2};
    // These and the p0 below repeat what run_ holds; a change to one needs the same change to the
    // other.
    const std::int16_t q[] = {1, 4, 9};
    engine::CountProbabilities prob{};
    ASSERT_TRUE(engine::BuildCountTable(3, q, 0.25f, prob));
    // One state runs through the whole loop. Each iteration draws its count first and then its
    // deposits, and another order would use the same random numbers for other things.
    std::int32_t state = run_.seed_state;
    record::CommodityAmounts copper{2, {}}, tonnes{19, {}};
    for (int it = 1; it <= kIterations; ++it) {
      // Starts at zero for each iteration, so a count of 0 records two zeros.
      engine::Amounts amounts{};
      const int n = engine::DrawCountLinear(prob, 9, engine::NextUniform(state));
      for (int d = 0; d < n; ++d) {
        engine::DrawnDeposit deposit;
        engine::SuiteTrouble trouble;
        engine::DrawDeposit(state, normal, model, deposit, trouble);
        engine::AddDeposit(deposit, model, amounts);
      }
      // Amounts are indexed by code minus 1: copper, code 2, is at 1 and the tonnage, code 19, at
      // 18.
      copper.amounts.push_back(amounts[1]);
      tonnes.amounts.push_back(amounts[18]);
    }
    run_.amounts = {copper, tonnes};
    run_.end_state = state;
  }
  bool Replay(std::string* err) { return ReplayRun("A", area_, run_, inputs_, nullptr, err); }

  RunInputs inputs_;
  record::AreaRecord area_;
  record::Run run_;
};

TEST_F(ReplayTest, ARecordOfThePlainLoopsReplaysEqual) {
  std::string err;
  EXPECT_TRUE(Replay(&err)) << err;
}

TEST_F(ReplayTest, EachDifferenceIsRefusedNamingTheRun) {
  const std::string disagree = "RUN 1 OF AREA A: THE RECORD AND THIS PROGRAM'S ENGINE DISAGREE";
  const std::string settings = "RUN 1 OF AREA A: ITS DEPOSIT-COUNT SETTINGS CANNOT BE REPLAYED";
  struct Case {
    const char* name;
    void (*edit)(record::Run&);
    std::string line;
  };
  // The first iteration that drew a deposit.
  int first = 1;
  while (run_.amounts[1].amounts[static_cast<std::size_t>(first) - 1] == 0.0f) ++first;
  const Case cases[] = {
      {"copper of iteration 7, last bit",
       [](record::Run& r) {
         // Moves the amount up by one last bit. From 0 this would give a denormal, which compares
         // as 0, so the case relies on iteration 7 having drawn copper.
         r.amounts[0].amounts[6] = std::nextafter(r.amounts[0].amounts[6], 1e30f);
       },
       disagree + " (ITERATION 7, COMMODITY 2)"},
      {"tonnage listed under another commodity", [](record::Run& r) { r.amounts[1].code = 7; },
       disagree + " (ITERATION " + std::to_string(first) + ", COMMODITY 7)"},
      {"end state", [](record::Run& r) { r.end_state = engine::Step(r.end_state); },
       disagree + " (THE GENERATOR'S FINAL STATE)"},
      {"p0 changed", [](record::Run& r) { r.p0 = 0.5f; }, ""},
      {"quantiles out of order",
       [](record::Run& r) {
         r.quantiles = {4, 1, 9};
       },
       settings},
      {"a quantile above 499",
       [](record::Run& r) {
         // The order still rises, so it is the range check that refuses this one.
         r.quantiles = {1, 4, 500};
       },
       settings},
      {"a negative quantile",
       [](record::Run& r) {
         r.quantiles = {-1, 4, 9};
       },
       settings},
      {"four quantiles",
       [](record::Run& r) {
         r.quantiles = {1, 2, 4, 9};
       },
       settings},
      {"p0 above 1", [](record::Run& r) { r.p0 = 1.5f; }, settings},
  };
  // Restored before each case, so that the edits do not add up.
  const record::Run kept = run_;
  for (const Case& c : cases) {
    run_ = kept;
    c.edit(run_);
    std::string err;
    EXPECT_FALSE(Replay(&err)) << c.name;
    // A case without a full line, the changed p0, does not fix where the first difference falls;
    // there the error must merely begin with the common text.
    if (!c.line.empty())
      EXPECT_EQ(c.line, err) << c.name;
    else
      EXPECT_EQ(0u, err.find(disagree)) << c.name << ": " << err;
  }
}

}  // namespace
}  // namespace econ
