#include "prep/prepare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/model_def.h"
#include "tests/support/temp_dir.h"

namespace prep {
namespace {

class PrepareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(common::LoadNormalTable(support::SourcePath("examples"), state_.normal, &error));
    ASSERT_TRUE(common::ParseModelDefinition("5.DEF", "GT.DAT\r\nMOD.PAR\r\nT\r\n2\r\n19,2,4\r\n",
                                             state_.def, &error));
  }

  // The refusal line of Prepare(data), or "" when it went through. A refusal
  // always comes with its line, and a run that went through leaves `err` alone.
  std::string Refusal(const std::string& data) {
    std::string err;
    if (Prepare(
            state_, data, [this](const std::string& line) { shown_.push_back(line); }, &err)) {
      EXPECT_EQ("", err);
      return "";
    }
    EXPECT_NE("", err);
    return err;
  }

  PrepState state_;
  std::vector<std::string> shown_;
};

TEST_F(PrepareTest, WholeModelInMemory) {
  EXPECT_EQ("", Refusal("A,1000,0.5,0.1\r\nB,2000,0.7,0\r\n"));
  ASSERT_EQ(2, state_.nsuite());
  EXPECT_EQ(2u, state_.factors.size());
  EXPECT_EQ(1.0f, state_.factors[1][2][2]);  // gold absent from suite 2
  EXPECT_EQ((std::vector<std::string>{"SUITE  1  OUT OF  2 ", "SUITE  2  OUT OF  2 "}), shown_);
}

TEST_F(PrepareTest, RefusalsInTheOrderTheStepsMeetThem) {
  EXPECT_EQ("GT.DAT: ENDS EARLY", Refusal("A,1000,0.5\r\n"));
  // A grade square beyond the 4-byte range comes before a tonnage too wide.
  EXPECT_EQ("GT.DAT: VALUE 2E+19 IS TOO LARGE", Refusal("A,1E11,0.5,2E19\r\n"));
  // The tonnage field is checked before any conversion runs.
  EXPECT_EQ("MOD.PAR: TONNAGE 1.02E+11 OF SUITE 1 DOES NOT FIT ITS FIELD",
            Refusal("A,1E11,0.5,0.1\r\n"));
  EXPECT_TRUE(shown_.empty());
}

}  // namespace
}  // namespace prep
