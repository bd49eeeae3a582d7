/*
 * Checks how a failed write is put into words, first the cause alone and then the full line shown
 * to the user. A table of hand-made SqlError values goes through FailureCause without opening a
 * database, so failures such as a full disk need not be provoked.
 */
#include "record/write_failure.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>

namespace record {
namespace {

TEST(FailureCause, NamedFromTheCodeAndTheFailedSystemCall) {
  struct Case {
    int code;
    int system_errno;
    const char* message;  // SQLite's
    const char* cause;
  };
  // The pairs pin down the order of the decisions: SQLITE_LOCKED with EACCES still reports the
  // lock, because that code is settled before the errno is looked at, while SQLITE_READONLY takes
  // the errno's cause if it has one and falls back to PERMISSION DENIED at 0.
  const Case cases[] = {
      {SQLITE_FULL, 0, "database or disk is full", "DISK FULL"},
      {SQLITE_IOERR, ENOSPC, "disk I/O error", "DISK FULL"},
      {SQLITE_IOERR, EDQUOT, "disk I/O error", "DISK QUOTA EXCEEDED"},
      {SQLITE_CANTOPEN, EROFS, "unable to open database file", "READ-ONLY FILE SYSTEM"},
      {SQLITE_READONLY, EROFS, "attempt to write a readonly database", "READ-ONLY FILE SYSTEM"},
      {SQLITE_IOERR, EROFS, "disk I/O error", "READ-ONLY FILE SYSTEM"},
      {SQLITE_CANTOPEN, EACCES, "unable to open database file", "PERMISSION DENIED"},
      {SQLITE_READONLY, 0, "attempt to write a readonly database", "PERMISSION DENIED"},
      {SQLITE_BUSY, 0, "database is locked", "LOCKED BY ANOTHER PROGRAM"},
      {SQLITE_LOCKED, EACCES, "database table is locked", "LOCKED BY ANOTHER PROGRAM"},
      {SQLITE_IOERR, EIO, "disk I/O error", "INPUT/OUTPUT ERROR"},
      {SQLITE_CANTOPEN, ENOENT, "unable to open database file", "NO SUCH FILE OR FOLDER"},
      {SQLITE_IOERR, 0, "disk I/O error", "disk I/O error"},
      {SQLITE_IOERR, EDOM, "disk I/O error", "disk I/O error"},
      // An errno left from an earlier call says nothing about a constraint.
      {SQLITE_CONSTRAINT, ENOSPC, "UNIQUE constraint failed: run.run_id",
       "UNIQUE constraint failed: run.run_id"},
  };
  for (const Case& c : cases) {
    // The expected text is a C string and the result a std::string, so the contents are compared,
    // not pointers.
    EXPECT_EQ(c.cause, FailureCause(SqlError{c.code, c.system_errno, c.message}))
        << c.code << " " << c.system_errno;
  }
  EXPECT_EQ("TRACT4.db: DISK FULL - THE AREA CANNOT BE RESUMED",
            CannotResumeLine("TRACT4.db", SqlError{SQLITE_FULL, 0, "database or disk is full"}));
}

}  // namespace
}  // namespace record
