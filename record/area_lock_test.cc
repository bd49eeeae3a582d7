/*
 * Tests the area lock between real processes, since fcntl locks taken by one process never
 * conflict with each other. Forked children act as the second program, either trying an area the
 * parent holds or holding one that the parent then tries, and pipes carry their answers back. The
 * pipes also set the order: a side goes on only once the other has reported or closed its end.
 * Children leave through _exit or a kill, so no destructor of the parent's copied objects runs in
 * them, and the parent waits for each child so that its lock is gone before the next step.
 */
#include "record/area_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace record {
namespace {

// Reads everything from `fd` up to its end.
std::string ReadAll(int fd) {
  std::string text;
  char buf[256];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  return text;
}

// What a second process gets when it tries the area: "TAKEN" or its line.
std::string TryInAnotherProcess(const std::string& dir, const std::string& short_name) {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    // A fresh lock object is needed: the child inherits the parent's descriptors but not its fcntl
    // locks, so this attempt competes under the child's own process id.
    AreaLock lock;
    std::string line;
    const std::string answer =
        lock.Take(dir, short_name, &line) == AreaLock::Result::kTaken ? "TAKEN" : line;
    ssize_t written = ::write(out[1], answer.data(), answer.size());
    ::_exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
  }
  ::close(out[1]);
  // Ends only when no write end is open, so the parent must have closed its own copy first or this
  // read would wait forever.
  const std::string answer = ReadAll(out[0]);
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return answer;
}

// The refusal expected from a holder whose process name is not "kestone", which includes this test
// program.
std::string HeldBy(const std::string& short_name, pid_t pid) {
  return "AREA " + short_name + " IS OPEN IN ANOTHER KESTONB (PROCESS " + std::to_string(pid) + ")";
}

TEST(AreaLock, AnotherProcessIsToldWhoHoldsTheArea) {
  support::TempDir dir;
  AreaLock lock;
  std::string line;
  ASSERT_EQ(AreaLock::Result::kTaken, lock.Take(dir.path(), "TRACT4", &line)) << line;
  EXPECT_TRUE(lock.held());
  EXPECT_EQ(HeldBy("TRACT4", ::getpid()), TryInAnotherProcess(dir.path(), "TRACT4"));
  // The same area taken again keeps its lock (a second descriptor, closed,
  // would drop it).
  ASSERT_EQ(AreaLock::Result::kTaken, lock.Take(dir.path(), "TRACT4", &line)) << line;
  EXPECT_EQ(HeldBy("TRACT4", ::getpid()), TryInAnotherProcess(dir.path(), "TRACT4"));
  EXPECT_EQ("TAKEN", TryInAnotherProcess(dir.path(), "TRACT5"));

  // Taking another area releases the first.
  ASSERT_EQ(AreaLock::Result::kTaken, lock.Take(dir.path(), "TRACT5", &line)) << line;
  EXPECT_EQ("TRACT5", lock.short_name());
  EXPECT_EQ("TAKEN", TryInAnotherProcess(dir.path(), "TRACT4"));
  EXPECT_EQ(HeldBy("TRACT5", ::getpid()), TryInAnotherProcess(dir.path(), "TRACT5"));
  lock.Release();
  EXPECT_FALSE(lock.held());
  EXPECT_EQ("TAKEN", TryInAnotherProcess(dir.path(), "TRACT5"));
  // The lock files stay.
  EXPECT_TRUE(dir.Exists("TRACT4.lck"));
  EXPECT_TRUE(dir.Exists("TRACT5.lck"));
}

// A holder that ends, here by a kill, leaves the area free; a refused Take
// keeps the lock held before.
TEST(AreaLock, TheLockEndsWithItsProcess) {
  support::TempDir dir;
  // The child writes its byte only after Take has returned, so the parent cannot try the area too
  // early.
  int ready[2];
  ASSERT_EQ(0, ::pipe(ready));
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    AreaLock lock;
    std::string line;
    const char answer =
        lock.Take(dir.path(), "TRACT4", &line) == AreaLock::Result::kTaken ? 'y' : 'n';
    if (::write(ready[1], &answer, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char answer = 0;
  ASSERT_EQ(1, ::read(ready[0], &answer, 1));
  ::close(ready[0]);
  ASSERT_EQ('y', answer);

  AreaLock lock;
  std::string line;
  ASSERT_EQ(AreaLock::Result::kTaken, lock.Take(dir.path(), "OTHER", &line)) << line;
  // The refused attempt closes only the descriptor it opened on TRACT4.lck; the one on OTHER.lck
  // is untouched, so that lock survives.
  EXPECT_EQ(AreaLock::Result::kHeldElsewhere, lock.Take(dir.path(), "TRACT4", &line));
  EXPECT_EQ(HeldBy("TRACT4", child), line);
  EXPECT_EQ("OTHER", lock.short_name());
  EXPECT_EQ(HeldBy("OTHER", ::getpid()), TryInAnotherProcess(dir.path(), "OTHER"));

  ::kill(child, SIGKILL);
  // The kill takes effect asynchronously; once the child is reaped, its lock is certainly dropped
  // and the next Take cannot be refused.
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(AreaLock::Result::kTaken, lock.Take(dir.path(), "TRACT4", &line)) << line;
}

// The descriptor does not pass to the programs option 7 starts.
TEST(AreaLock, HeldOnADescriptorClosedOnExec) {
  support::TempDir dir;
  AreaLock lock;
  std::string line;
  ASSERT_EQ(AreaLock::Result::kTaken, lock.Take(dir.path(), "TRACT4", &line)) << line;
  int found = 0;
  DIR* fds = ::opendir("/proc/self/fd");
  ASSERT_NE(nullptr, fds);
  while (const dirent* entry = ::readdir(fds)) {
    char target[4096];
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    // Skips "." and "..", which are not links.
    if (n <= 0) continue;
    target[n] = '\0';
    // The system lists the resolved path of an open file, so the expected name is resolved too, in
    // case the temporary folder lies behind a symbolic link.
    if (std::string(target) != std::filesystem::canonical(dir.File("TRACT4.lck")).string()) {
      continue;
    }
    ++found;
    EXPECT_NE(0, ::fcntl(std::stoi(entry->d_name), F_GETFD) & FD_CLOEXEC);
  }
  ::closedir(fds);
  // Without this count the test would pass even if the loop had matched no descriptor.
  EXPECT_EQ(1, found);
}

TEST(AreaLock, AFolderThatCannotHoldTheFileIsReported) {
  support::TempDir dir;
  AreaLock lock;
  std::string line;
  // O_CREAT makes the file but not its folder, so the open fails with ENOENT.
  EXPECT_EQ(AreaLock::Result::kFailed, lock.Take(dir.File("no-such-folder"), "TRACT4", &line));
  EXPECT_EQ("TRACT4.lck: CANNOT BE LOCKED (NO SUCH FILE OR FOLDER)", line);
  EXPECT_FALSE(lock.held());
}

TEST(AreaLock, TheRefusalNamesTheProgramThatHoldsTheArea) {
  struct Case {
    const char* process;  // the holder's process name
    const char* named;
  };
  // The name must match whole: "kestoneX" starts with "kestone" and still gives KESTONB.
  for (const Case& c : {Case{"kestone", "KESTONE"}, Case{"kestonb", "KESTONB"},
                        Case{"record_tests", "KESTONB"}, Case{"kestoneX", "KESTONB"}}) {
    support::TempDir dir;
    // The child reports on `ready` and then blocks on `done`, where nothing is ever written; the
    // parent closing its write end gives end of file, read returns 0 and the child exits.
    int ready[2], done[2];
    ASSERT_EQ(0, ::pipe(ready));
    ASSERT_EQ(0, ::pipe(done));
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      ::close(done[1]);
      ::prctl(PR_SET_NAME, c.process);
      // Taken after the process is renamed, and held while the parent tries, because the refusal
      // looks up the holder's name at that moment.
      AreaLock lock;
      std::string line;
      const char taken = lock.Take(dir.path(), "TRACT4", &line) == AreaLock::Result::kTaken;
      if (::write(ready[1], &taken, 1) != 1) ::_exit(1);
      char end;
      ::_exit(::read(done[0], &end, 1) < 0 ? 1 : 0);  // holds until the parent is done
    }
    ::close(ready[1]);
    ::close(done[0]);
    char taken = 0;
    ASSERT_EQ(1, ::read(ready[0], &taken, 1));
    ASSERT_TRUE(taken);
    AreaLock lock;
    std::string line;
    EXPECT_EQ(AreaLock::Result::kHeldElsewhere, lock.Take(dir.path(), "TRACT4", &line));
    EXPECT_EQ(std::string("AREA TRACT4 IS OPEN IN ANOTHER ") + c.named + " (PROCESS " +
                  std::to_string(child) + ")",
              line)
        << c.process;
    ::close(done[1]);
    ::close(ready[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
  }
}

}  // namespace
}  // namespace record
