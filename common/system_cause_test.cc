/*
 * Passes errno values straight to the cause functions and compares the whole text that comes back,
 * so no file operation has to fail first.
 */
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
  // A path that runs through something other than a folder shares the wording for a missing entry.
  EXPECT_EQ("NO SUCH FILE OR FOLDER", SystemCause(ENOTDIR));
  EXPECT_EQ("SYSTEM ERROR 33", SystemCause(EDOM));  // 33 on Linux
  // An errno value without a text of its own gives an empty name, and so does 0; SystemCause then
  // puts the number in its place.
  EXPECT_EQ("", NamedSystemCause(EDOM));
  EXPECT_EQ("", NamedSystemCause(0));
}

// The write and read causes of the classic refusals: EDQUOT and EFBIG are
// "DISK FULL" there, where SystemCause names EDQUOT itself.
TEST(SystemCause, WriteAndReadCauses) {
  EXPECT_EQ("DISK FULL", WriteCause(ENOSPC));
  EXPECT_EQ("DISK FULL", WriteCause(EDQUOT));
  EXPECT_EQ("DISK QUOTA EXCEEDED", SystemCause(EDQUOT));
  EXPECT_EQ("DISK FULL", WriteCause(EFBIG));
  EXPECT_EQ("PERMISSION DENIED", WriteCause(EACCES));
  EXPECT_EQ("PERMISSION DENIED", WriteCause(EPERM));
  EXPECT_EQ("READ-ONLY FILE SYSTEM", WriteCause(EROFS));
  EXPECT_EQ("CANNOT BE WRITTEN", WriteCause(EIO));
  // For writing, ENOENT and even 0 get the general text, not an empty one.
  EXPECT_EQ("CANNOT BE WRITTEN", WriteCause(ENOENT));
  EXPECT_EQ("CANNOT BE WRITTEN", WriteCause(0));
  EXPECT_EQ("PERMISSION DENIED", ReadCause(EACCES));
  EXPECT_EQ("PERMISSION DENIED", ReadCause(EPERM));
  EXPECT_EQ("CANNOT BE READ", ReadCause(EIO));
  EXPECT_EQ("CANNOT BE READ", ReadCause(EISDIR));
}

}  // namespace
}  // namespace common
