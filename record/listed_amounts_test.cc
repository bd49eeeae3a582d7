#include "record/listed_amounts.h"

#include <gtest/gtest.h>

#include <vector>

namespace record {
namespace {

TEST(ListedAmounts, WholeColumnsOfTheCommoditiesThatAreNotZeroSomewhere) {
  // Three iterations of 46 fields: copper (1) in iteration 2 only, the
  // tonnage (19) in 1 and 3, commodity 46 in iteration 3; a negative zero is
  // zero and lists nothing.
  std::vector<float> records(3 * 46, 0.0f);
  records[46 * 1 + 0] = 0.5f;
  records[46 * 0 + 18] = 2e6f;
  records[46 * 2 + 18] = 1e5f;
  records[46 * 2 + 45] = 3.0f;
  records[46 * 0 + 4] = -0.0f;
  const std::vector<CommodityAmounts> listed = ListedAmounts(records, 3);
  ASSERT_EQ(3u, listed.size());
  EXPECT_EQ(1, listed[0].code);
  EXPECT_EQ((std::vector<float>{0.0f, 0.5f, 0.0f}), listed[0].amounts);
  EXPECT_EQ(19, listed[1].code);
  EXPECT_EQ((std::vector<float>{2e6f, 0.0f, 1e5f}), listed[1].amounts);
  EXPECT_EQ(46, listed[2].code);
  EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 3.0f}), listed[2].amounts);
  // Iterations past the count given are not looked at.
  EXPECT_EQ(1u, ListedAmounts(records, 1).size());
}

}  // namespace
}  // namespace record
