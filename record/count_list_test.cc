/*
 * Pins the one compact form that is written and the wider set of texts that is read.
 */
#include "record/count_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace record {
namespace {

TEST(CountList, FormatsAsACompactJsonArray) {
  EXPECT_EQ("[1,3,8]", FormatCountList({1, 3, 8}));
  // Repeated counts are kept, in the order given.
  EXPECT_EQ("[0,0,499,499,499]", FormatCountList({0, 0, 499, 499, 499}));
  EXPECT_EQ("[]", FormatCountList({}));
}

TEST(CountList, ReadsJsonArraysOfWholeNumbersOnly) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<int> counts;
  };
  const Case cases[] = {
      {"[1,3,8]", true, {1, 3, 8}},
      {" [ 0 , 12,\t499 ]\n", true, {0, 12, 499}},
      {"[]", true, {}},
      {"[999999999]", true, {999999999}},
      {"[1000000000]", false, {}},  // ten digits
      {"[01]", false, {}},          // JSON has no leading zeros
      {"[-1]", false, {}},
      {"[1.5]", false, {}},
      {"[1,]", false, {}},
      {"[,1]", false, {}},
      {"[1 2]", false, {}},
      {"[1,3,8", false, {}},
      {"1,3,8", false, {}},
      {"[1,3,8]x", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    // The 42 stands for earlier contents: a successful read must replace it, even with the empty
    // list of "[]", and a refused text must leave it in place.
    std::vector<int> counts = {42};
    EXPECT_EQ(c.ok, ParseCountList(c.text, &counts)) << c.text;
    EXPECT_EQ(c.ok ? c.counts : std::vector<int>{42}, counts) << c.text;
  }
}

}  // namespace
}  // namespace record
