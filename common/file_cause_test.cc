#include "common/file_cause.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace common {
namespace {

// Read-only by the owner's write bit, whoever runs the program (root too).
TEST(FileCause, MadeReadOnlyByItsModeBits) {
  support::TempDir dir;
  dir.Write("A.TOT", "x");
  ::mkdir(dir.File("D.TOT").c_str(), 0555);
  const struct {
    mode_t mode;
    bool read_only;
  } cases[] = {{0644, false}, {0444, true}, {0400, true}, {0200, false}, {0466, true}};
  for (const auto& c : cases) {
    ASSERT_EQ(0, ::chmod(dir.File("A.TOT").c_str(), c.mode));
    EXPECT_EQ(c.read_only, IsMadeReadOnly(dir.File("A.TOT"))) << std::oct << c.mode;
  }
  EXPECT_FALSE(IsMadeReadOnly(dir.File("D.TOT")));  // a folder is not a read-only file
  EXPECT_FALSE(IsMadeReadOnly(dir.File("none")));
}

}  // namespace
}  // namespace common
