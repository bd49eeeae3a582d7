#include "assess/shell_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace assess {

IgnoreInterrupts::IgnoreInterrupts() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &saved_int_);
  sigaction(SIGQUIT, &ignore, &saved_quit_);
}

IgnoreInterrupts::~IgnoreInterrupts() {
  sigaction(SIGINT, &saved_int_, nullptr);
  sigaction(SIGQUIT, &saved_quit_, nullptr);
}

bool StartShell(const std::string& command, ChildInput input, ChildProcess& child) {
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

  // The child gets the default actions of the signals we may be ignoring.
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
  return true;
}

bool WaitShell(ChildProcess& child) {
  if (child.input >= 0) {
    close(child.input);
    child.input = -1;
  }
  if (child.pid <= 0) return false;
  int status = 0;
  pid_t got;
  do {
    got = waitpid(child.pid, &status, 0);
  } while (got < 0 && errno == EINTR);
  child.pid = -1;
  return got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace assess
