#include "assess/area_files.h"

#include <gtest/gtest.h>

namespace assess {
namespace {

// The names the classic programs and the record give an area's files,
// written out by hand.
TEST(AreaFilesTest, NamesEveryFileOfTheArea) {
  const AreaFiles files("Ab-1_");
  EXPECT_EQ("Ab-1_", files.main());
  EXPECT_EQ("Ab-1_.TOT", files.totals());
  EXPECT_EQ("Ab-1_.SCR", files.scratch());
  EXPECT_EQ("Ab-1_.PRT", files.printout());
  EXPECT_EQ("Ab-1_.db", files.record());
  EXPECT_EQ("Ab-1_.lck", files.lock());
  // Model numbers without leading zeros.
  EXPECT_EQ("Ab-1_.7", files.model_printout(7));
  EXPECT_EQ("Ab-1_.28", files.model_printout(28));
}

}  // namespace
}  // namespace assess
