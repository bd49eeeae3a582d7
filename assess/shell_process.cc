#include "assess/shell_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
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

// Passes a pending signal on to the child's group, once for SIGTERM and
// SIGHUP (with SIGCONT, so that a stopped group gets it too).
void PassOn(ChildProcess& child) {
  const int sig = common::PendingSignal();
  if (sig == 0 || child.ending != 0) return;
  ::kill(-child.pid, sig);
  if (sig == SIGINT) {
    child.interrupted = true;
    common::ForgetInterrupt();
  } else {
    ::kill(-child.pid, SIGCONT);
    child.ending = sig;
  }
}

// The descriptor of the terminal whose foreground group is the program's;
// -1 when there is none (no terminal, or the program runs in the background).
int ForegroundTerminal() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::isatty(fd) == 1 && ::tcgetpgrp(fd) == ::getpgrp()) return fd;
  }
  return -1;
}

// Makes the program's group the terminal's foreground group again. SIGTTOU
// is blocked for the call: the program is in the background until it is
// done.
void TakeTerminalBack(ChildProcess& child) {
  if (child.terminal < 0) return;
  sigset_t block, saved;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  ::pthread_sigmask(SIG_BLOCK, &block, &saved);
  ::tcsetpgrp(child.terminal, ::getpgrp());
  ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  child.terminal = -1;
}

// A child that stopped: continued, or ended when it stopped for a terminal
// it cannot get (it would stop again at once).
void Unstop(ChildProcess& child, int stop_signal, Clock::time_point& deadline) {
  if ((stop_signal == SIGTTIN || stop_signal == SIGTTOU) && child.ending == 0 && !child.given_up) {
    ::kill(-child.pid, SIGTERM);
    child.given_up = true;
    deadline = Clock::now() + kGrace;
  }
  ::kill(-child.pid, SIGCONT);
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
  // First, while the child's descriptors are still the program's: the child
  // (in its own group, with every signal blocked until it runs the command)
  // takes the terminal itself, so it never reads it from the background.
  const int terminal = ForegroundTerminal();
  if (terminal >= 0) posix_spawn_file_actions_addtcsetpgrp_np(&actions, terminal);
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
  posix_spawnattr_setpgroup(&attr, 0);  // a group of its own, led by the child
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = -1;
  const int rc =
      posix_spawn(&pid, "/bin/sh", &actions, &attr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (null_fd >= 0) close(null_fd);
  if (pipe_fds[0] >= 0) close(pipe_fds[0]);
  child.terminal = terminal;
  if (rc != 0) {
    // A child that failed after it took the terminal: take it back.
    TakeTerminalBack(child);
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
    const pid_t got = waitpid(child.pid, &status, WNOHANG | WUNTRACED);
    if (got == child.pid && WIFSTOPPED(status)) {
      Unstop(child, WSTOPSIG(status), deadline);
    } else if (got == child.pid || (got < 0 && errno != EINTR)) {
      exited = got == child.pid;
      break;
    }
    const bool was_ending = child.ending != 0;
    PassOn(child);
    if (child.ending != 0 && !was_ending && !child.given_up) deadline = Clock::now() + kGrace;
    if ((child.ending != 0 || child.given_up) && Clock::now() >= deadline) {
      // The grace is over: the whole group is killed and the child reaped.
      ::kill(-child.pid, SIGKILL);
      while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
      }
      exited = false;
      break;
    }
    // Wakes when the child ends or a signal comes (once passed on, the
    // pending signal no longer wakes the wait); a stop shows at the next
    // look, so the wait looks again in short steps.
    pollfd fds[2] = {{child.pidfd, POLLIN, 0},
                     {child.ending != 0 ? -1 : common::InterruptFd(), POLLIN, 0}};
    if (::poll(fds, 2, child.pidfd >= 0 && child.ending == 0 && !child.given_up ? 100 : 20) > 0 &&
        fds[1].revents != 0) {
      common::DropStaleWake();
    }
  }
  TakeTerminalBack(child);
  // A Ctrl-C on the terminal that reached the program too (the child ran
  // without the terminal) may come before the loop saw it; it is still the
  // child's: the program goes on as after a failed command.
  if (exited && child.ending == 0 && common::PendingSignal() == SIGINT) {
    child.interrupted = true;
    common::ForgetInterrupt();
  }
  if (child.pidfd >= 0) close(child.pidfd);
  child.pidfd = -1;
  child.pid = -1;
  if (child.ending != 0) common::SafePoint();
  return exited && !child.interrupted && !child.given_up && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

}  // namespace assess
