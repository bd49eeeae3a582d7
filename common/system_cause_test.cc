#include "common/system_cause.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace common {
namespace {

TEST(SystemCause, NamedErrorsAndTheNumberOfAnyOther) {
  EXPECT_EQ("DISK FULL", SystemCause(ENOSPC));
  EXPECT_EQ("READ-ONLY FILE SYSTEM", SystemCause(EROFS));
  EXPECT_EQ("PERMISSION DENIED", SystemCause(EACCES));
  EXPECT_EQ("PERMISSION DENIED", SystemCause(EPERM));
  EXPECT_EQ("NO SUCH FILE OR FOLDER", SystemCause(ENOTDIR));
  EXPECT_EQ("SYSTEM ERROR 33", SystemCause(EDOM));  // 33 on Linux
  EXPECT_EQ("", NamedSystemCause(EDOM));
  EXPECT_EQ("", NamedSystemCause(0));
}

}  // namespace
}  // namespace common
