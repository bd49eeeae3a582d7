/*
 * Runs LoadModel for model 7 on small files that the tests write into a temporary folder, and
 * compares the loaded model or the exact refusal lines with what is expected. The fixture owns
 * both the folder and the LoadedModel, so a later load in the same test still sees the files
 * written before it. googletest builds a new fixture for each test, so nothing carries over
 * between tests.
 */
#include "assess/model_params.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/temp_dir.h"
#include "tests/support/test_models.h"

namespace assess {
namespace {

using support::OneSuiteText;

class LoadModelTest : public ::testing::Test {
 protected:
  bool Load(std::vector<std::string>& lines) { return LoadModel(dir_.path(), 7, model_, lines); }
  support::TempDir dir_;
  LoadedModel model_;
};

TEST_F(LoadModelTest, LoadsBothFiles) {
  dir_.Write("7.DEF", "MOD7.GT\r\nMOD7.PAR\r\n\"TITLE, WITH COMMA\"\r\n1\r\n19,2\r\n");
  dir_.Write("MOD7.PAR", OneSuiteText());
  std::vector<std::string> lines;
  ASSERT_TRUE(Load(lines));
  EXPECT_EQ("TITLE, WITH COMMA", model_.title);
  // codes counts from 0, so codes[1] is the second number of "19,2"; one metal gives two
  // variables, hence nvar 2.
  EXPECT_EQ(2, model_.codes[1]);
  EXPECT_EQ(2, model_.nvar);
}

TEST_F(LoadModelTest, FindsFilesWithoutRegardToCase) {
  dir_.Write("7.def", "MOD7.GT\r\nMOD7.PAR\r\nT\r\n1\r\n19,2\r\n");
  dir_.Write("mod7.par", OneSuiteText());
  std::vector<std::string> lines;
  EXPECT_TRUE(Load(lines));
}

// The order of the steps matters, since files written by one step stay for the next. lines is not
// cleared in between, so these comparisons hold only if LoadModel starts the list afresh.
TEST_F(LoadModelTest, RefusalLines) {
  std::vector<std::string> lines;
  EXPECT_FALSE(Load(lines));
  EXPECT_EQ(std::vector<std::string>{"7.DEF: FILE NOT FOUND"}, lines);

  dir_.Write("7.DEF", "MOD7.GT\r\nMOD7.PAR\r\nT\r\n12\r\n");
  EXPECT_FALSE(Load(lines));
  EXPECT_EQ(std::vector<std::string>{"7.DEF: NUMBER OF METALS 12 IS OUTSIDE 0 TO 9"}, lines);

  // The code of variable 1 is not checked; those of the metals are.
  dir_.Write("7.DEF", "MOD7.GT\r\nMOD7.PAR\r\nT\r\n1\r\n0,47\r\n");
  EXPECT_FALSE(Load(lines));
  EXPECT_EQ(std::vector<std::string>{"7.DEF: COMMODITY CODE 47 IS OUTSIDE 1 TO 46"}, lines);

  dir_.Write("7.DEF", "MOD7.GT\r\nMOD7.PAR\r\nT\r\n1\r\n0,2\r\n");
  EXPECT_FALSE(Load(lines));
  EXPECT_EQ(std::vector<std::string>{"DATA FILE IS MISSING FOR MODEL  7 "}, lines);

  // Neither spelling is the exact MOD7.PAR, so the search without regard to case finds two
  // candidates. This needs a file system that tells the two names apart.
  dir_.Write("mod7.par", OneSuiteText());
  dir_.Write("Mod7.Par", OneSuiteText());
  EXPECT_FALSE(Load(lines));
  EXPECT_EQ((std::vector<std::string>{"MOD7.PAR: SEVERAL FILES MATCH WITHOUT REGARD TO CASE",
                                      "DATA FILE IS MISSING FOR MODEL  7 "}),
            lines);

  // The other two spellings are still in the folder; the exact name wins over them, so no
  // ambiguity line is expected.
  dir_.Write("MOD7.PAR", "1 2\r\n0 0\r\n");
  EXPECT_FALSE(Load(lines));
  EXPECT_EQ(std::vector<std::string>{"MOD7.PAR: ENDS EARLY"}, lines);
}

// The record keeps the title and the parameter file's name as one line of at
// most 255 bytes; a definition that gives other texts is refused.
TEST_F(LoadModelTest, TitleAndParameterFileNameFitTheRecord) {
  dir_.Write("MOD7.PAR", OneSuiteText());
  struct Case {
    std::string parameter_file, title;
    const char* line;  // null: loads
  };
  // 255 bytes is the longest title that loads. The NUL case gives its length, 5, because a plain
  // literal would end at the NUL. The last name has 2 + 254 + 9 = 265 bytes and is refused for
  // that, not as a missing file.
  const Case cases[] = {
      {"MOD7.PAR", std::string(255, 'T'), nullptr},
      {"MOD7.PAR", std::string(256, 'T'), "7.DEF: TITLE LONGER THAN 255 BYTES OR NOT ON ONE LINE"},
      {"MOD7.PAR", "\"COPPER\r\nGOLD\"", "7.DEF: TITLE LONGER THAN 255 BYTES OR NOT ON ONE LINE"},
      {"MOD7.PAR", std::string("CU\0AU", 5),
       "7.DEF: TITLE LONGER THAN 255 BYTES OR NOT ON ONE LINE"},
      {"./" + std::string(254, '.') + "/MOD7.PAR", "T",
       "7.DEF: PARAMETER FILE NAME LONGER THAN 255 BYTES OR NOT ON ONE LINE"},
  };
  for (const Case& c : cases) {
    dir_.Write("7.DEF", "MOD7.GT\r\n" + c.parameter_file + "\r\n" + c.title + "\r\n1\r\n19,2\r\n");
    std::vector<std::string> lines;
    if (c.line == nullptr) {
      EXPECT_TRUE(Load(lines)) << c.title;
      EXPECT_EQ(c.title, model_.title);
    } else {
      EXPECT_FALSE(Load(lines)) << c.title;
      EXPECT_EQ(std::vector<std::string>{c.line}, lines);
    }
  }
}

}  // namespace
}  // namespace assess
