/*
 * Feeds small definition files as string literals to the parser and compares the stored fields or
 * the complete error line. Good files vary in line ends, quoting and the layout of the codes.
 * Refused files each stop at a different check, and the expected line and field numbers show how
 * places are counted. The commodity code check is tested on definitions built by hand, without
 * parsing.
 */
#include "common/model_def.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace common {
namespace {

TEST(ModelDefinitionName, NumberWithoutBlanks) {
  EXPECT_EQ("7.DEF", ModelDefinitionName(7));
  EXPECT_EQ("12.DEF", ModelDefinitionName(12));
  EXPECT_EQ("-3.DEF", ModelDefinitionName(-3));
}

// The quotes keep the comma inside the title; without them it would end the field and shift every
// later one.
TEST(ParseModelDefinition, FieldsInOrderWithQuotedTitle) {
  ModelDefinition def;
  std::string error;
  ASSERT_TRUE(ParseModelDefinition(
      "77.DEF", "GT77.DAT\r\nMOD77.PAR\r\n\"PORPHYRY CU-AU, TEST\"\r\n2\r\n19,2,4\r\n", def,
      &error))
      << error;
  EXPECT_EQ("GT77.DAT", def.data_file);
  EXPECT_EQ("MOD77.PAR", def.parameter_file);
  EXPECT_EQ("PORPHYRY CU-AU, TEST", def.title);
  EXPECT_EQ(2, def.nmet);
  EXPECT_EQ(3, def.nvar());
  EXPECT_EQ((std::vector<int>{19, 2, 4}), def.codes);
}

// Blanks around an unquoted title are dropped but the double blank inside stays. NMET 1 asks for
// two codes, found here on separate lines.
TEST(ParseModelDefinition, UnquotedTitleKeepsInnerBlanksAndCodesMaySpanLines) {
  ModelDefinition def;
  std::string error;
  ASSERT_TRUE(ParseModelDefinition("7.DEF", "a.dat\nb.par\n  Porphyry  copper model  \n1\n19\n2\n",
                                   def, &error));
  EXPECT_EQ("Porphyry  copper model", def.title);
  EXPECT_EQ((std::vector<int>{19, 2}), def.codes);
}

TEST(ParseModelDefinition, Refusals) {
  struct Case {
    const char* contents;
    const char* error;
  } cases[] = {
      {"a\nb\nt\n10\n", "9.DEF: NUMBER OF METALS 10 IS OUTSIDE 0 TO 9"},
      {"a\nb\nt\n-1\n", "9.DEF: NUMBER OF METALS -1 IS OUTSIDE 0 TO 9"},
      {"a\nb\nt\n2\n19,2\n", "9.DEF: ENDS EARLY"},
      {"a\nb\n", "9.DEF: ENDS EARLY"},
      {"", "9.DEF: ENDS EARLY"},
      // Numeric fields that are not wholly numbers, counted within their line.
      {"a\nb\nt\n3X\n19,2,4,8\n", "9.DEF: LINE 4, FIELD 1 IS NOT A NUMBER: \"3X\""},
      {"a\nb\nt\n2\n19, CU ,4\n", "9.DEF: LINE 5, FIELD 2 IS NOT A NUMBER: \"CU\""},
      {"a\nb\nZINC, 3 DEPOSITS\n2\n19,2,4\n",
       "9.DEF: LINE 3, FIELD 3 IS NOT A NUMBER: \"DEPOSITS\""},
      {"a,b\r\n\"TWO\r\nLINES\"\r\nNaN\r\n", "9.DEF: LINE 4, FIELD 1 IS NOT A NUMBER: \"NaN\""},
  };
  for (const Case& c : cases) {
    ModelDefinition def;
    std::string error;
    EXPECT_FALSE(ParseModelDefinition("9.DEF", c.contents, def, &error)) << c.contents;
    EXPECT_EQ(c.error, error) << c.contents;
  }
}

TEST(CheckCommodityCodes, FirstCodeOutsideTheTableFromTheGivenIndex) {
  struct Case {
    std::vector<int> codes;
    int first;
    std::string error;  // "" when every code from `first` is inside 1..46
  };
  // Starting at index 1 skips the bad first code: the 0 goes unnoticed and 47 is reported, and the
  // 99 is accepted. The third case also shows that 1 and 46 themselves are inside.
  const Case cases[] = {
      {{0, 2, 47, 4}, 0, "5.DEF: COMMODITY CODE 0 IS OUTSIDE 1 TO 46"},
      {{0, 2, 47, 4}, 1, "5.DEF: COMMODITY CODE 47 IS OUTSIDE 1 TO 46"},
      {{99, 1, 46, 19}, 1, ""},
  };
  for (const Case& c : cases) {
    ModelDefinition def;
    def.nmet = 3;
    def.codes = c.codes;
    std::string err;
    EXPECT_EQ(c.error.empty(), CheckCommodityCodes("5.DEF", def, c.first, &err)) << c.error;
    // On success this also checks that `err` was left empty.
    EXPECT_EQ(c.error, err);
  }
}

}  // namespace
}  // namespace common
