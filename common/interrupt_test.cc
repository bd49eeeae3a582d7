#include "common/interrupt.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace common {
namespace {

// Each case runs in a child process of its own (a death test), so that the
// handlers and the pending signal never reach the other tests.
#define IN_A_CHILD(body) \
  EXPECT_EXIT(           \
      {                  \
        body;            \
        std::_Exit(0);   \
      },                 \
      ::testing::ExitedWithCode(0), "")

void Check(bool ok, int code) {
  if (!ok) std::_Exit(code);
}

TEST(InterruptDeathTest, ATermOrHangUpIsNotOverwrittenByAnInterrupt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  IN_A_CHILD({
    InstallInterruptHandlers();
    Check(PendingSignal() == 0, 1);
    ::raise(SIGINT);
    Check(PendingSignal() == SIGINT && !PendingFromTerminal(), 2);  // raise is not the terminal
    ::raise(SIGTERM);
    ::raise(SIGINT);
    Check(PendingSignal() == SIGTERM, 3);
    ForgetInterrupt();  // only a SIGINT is forgotten
    Check(PendingSignal() == SIGTERM, 4);
    try {
      SafePoint();
      std::_Exit(5);
    } catch (const Interrupted& i) {
      Check(i.signal == SIGTERM, 6);
    }
  });
  IN_A_CHILD({
    InstallInterruptHandlers();
    ::raise(SIGINT);
    ForgetInterrupt();
    Check(PendingSignal() == 0, 1);
    SafePoint();  // nothing pending: no throw
    ::raise(SIGHUP);
    Check(PendingSignal() == SIGHUP, 2);
  });
}

TEST(InterruptDeathTest, ASignalEndsAWaitAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  IN_A_CHILD({
    InstallInterruptHandlers();
    int fds[2];
    Check(::pipe(fds) == 0, 1);
    Check(!WaitReadable(fds[0], 50), 2);  // nothing to read: the time runs out
    // Another thread takes the signal, as a worker thread of a model run may.
    std::thread sender([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ::kill(::getpid(), SIGTERM);
    });
    const auto start = std::chrono::steady_clock::now();
    try {
      WaitReadable(fds[0], -1);
      std::_Exit(3);
    } catch (const Interrupted& i) {
      Check(i.signal == SIGTERM, 4);
    }
    sender.join();
    Check(std::chrono::steady_clock::now() - start < std::chrono::seconds(5), 5);
    Check(::write(fds[1], "x", 1) == 1, 6);
  });
}

TEST(InterruptDeathTest, SignalsIgnoredFromTheStartStayIgnored) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  IN_A_CHILD({
    ::signal(SIGHUP, SIG_IGN);
    InstallInterruptHandlers();
    ::raise(SIGHUP);
    Check(PendingSignal() == 0, 1);
    ::raise(SIGTERM);
    Check(PendingSignal() == SIGTERM, 2);
  });
}

TEST(InterruptDeathTest, EndBySignalEndsTheProcessByIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        InstallInterruptHandlers();
        EndBySignal(SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EXIT(
      {
        InstallInterruptHandlers();
        EndBySignal(SIGHUP);
      },
      ::testing::KilledBySignal(SIGHUP), "");
}

}  // namespace
}  // namespace common
