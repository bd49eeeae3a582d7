#include "assess/shell_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "common/interrupt.h"

extern char** environ;

namespace assess {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kGrace = std::chrono::seconds(3);

// Passes a pending signal on to the child, once for SIGTERM and SIGHUP.
void PassOn(ChildProcess& child) {
  const int sig = common::PendingSignal();
  if (sig == 0 || child.ending != 0) return;
  if (!(sig == SIGINT && common::PendingFromTerminal())) ::kill(child.pid, sig);
  if (sig == SIGINT) {
    child.interrupted = true;
    common::ForgetInterrupt();
  } else {
    child.ending = sig;
  }
}

}  // namespace

IgnoreQuit::IgnoreQuit() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGQUIT, &ignore, &saved_);
}

IgnoreQuit::~IgnoreQuit() { sigaction(SIGQUIT, &saved_, nullptr); }

bool StartShell(const std::string& command, ChildInput input, ChildProcess& child) {
  common::SafePoint();
  child = ChildProcess{};
  int pipe_fds[2] = {-1, -1};
  int null_fd = -1;
  if (input == ChildInput::kPipe && pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
  if (input == ChildInput::kNull) {
    null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null_fd < 0) return false;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input == ChildInput::kPipe) posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
  if (input == ChildInput::kNull) posix_spawn_file_actions_adddup2(&actions, null_fd, 0);

  // The child gets the default actions of the signals we may be ignoring
  // (the handled ones are reset by exec anyway).
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = -1;
  const int rc =
      posix_spawn(&pid, "/bin/sh", &actions, &attr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (null_fd >= 0) close(null_fd);
  if (pipe_fds[0] >= 0) close(pipe_fds[0]);
  if (rc != 0) {
    if (pipe_fds[1] >= 0) close(pipe_fds[1]);
    return false;
  }
  child.pid = pid;
  child.input = pipe_fds[1];
  // Without a pid descriptor (older kernels) the wait polls in short steps.
  child.pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (child.pidfd >= 0) fcntl(child.pidfd, F_SETFD, FD_CLOEXEC);
  if (child.input >= 0) fcntl(child.input, F_SETFL, fcntl(child.input, F_GETFL) | O_NONBLOCK);
  return true;
}

bool WriteToChild(ChildProcess& child, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    PassOn(child);
    if (child.ending != 0 || child.input < 0) return false;
    const ssize_t n = ::write(child.input, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;  // EPIPE: it stopped reading
    pollfd fds[2] = {{child.input, POLLOUT, 0}, {common::InterruptFd(), POLLIN, 0}};
    if (::poll(fds, 2, -1) > 0 && fds[1].revents != 0) common::DropStaleWake();
  }
  return !child.interrupted;
}

bool WaitShell(ChildProcess& child) {
  if (child.input >= 0) {
    close(child.input);
    child.input = -1;
  }
  if (child.pid <= 0) return false;
  int status = 0;
  bool exited = false;
  Clock::time_point deadline{};
  for (;;) {
    const pid_t got = waitpid(child.pid, &status, WNOHANG);
    if (got == child.pid || (got < 0 && errno != EINTR)) {
      exited = got == child.pid;
      break;
    }
    const bool was_ending = child.ending != 0;
    PassOn(child);
    if (child.ending != 0 && !was_ending) deadline = Clock::now() + kGrace;
    if (child.ending != 0 && Clock::now() >= deadline) break;  // given up: the program ends
    // Wakes when the child ends or a signal comes (once passed on, the
    // pending signal no longer wakes the wait).
    pollfd fds[2] = {{child.pidfd, POLLIN, 0},
                     {child.ending != 0 ? -1 : common::InterruptFd(), POLLIN, 0}};
    if (::poll(fds, 2, child.pidfd >= 0 && child.ending == 0 ? -1 : 20) > 0 &&
        fds[1].revents != 0) {
      common::DropStaleWake();
    }
  }
  // A Ctrl-C on the terminal reaches the child and this program at once; the
  // child may be reaped before the loop saw the signal, which is still the
  // child's: the program goes on as after a failed command.
  if (exited && child.ending == 0 && common::PendingSignal() == SIGINT) {
    child.interrupted = true;
    common::ForgetInterrupt();
  }
  if (child.pidfd >= 0) close(child.pidfd);
  child.pidfd = -1;
  child.pid = -1;
  if (child.ending != 0) common::SafePoint();
  return exited && !child.interrupted && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace assess
