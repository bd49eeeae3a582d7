#pragma once
// Starting a command line through /bin/sh -c, for option 7's commands and the
// printer command. The child shares the program's standard output and error.
// While a child runs, SIGINT and SIGQUIT are ignored by the program (the
// child gets them with their default action), as system() does.

#include <signal.h>
#include <sys/types.h>

#include <string>

namespace assess {

enum class ChildInput {
  kInherit,  ///< the program's standard input (the terminal)
  kNull,     ///< the null device
  kPipe,     ///< a pipe whose writing end the caller receives
};

struct ChildProcess {
  pid_t pid = -1;
  int input = -1;  ///< writing end of the pipe (kPipe only)
};

/// Starts `command`. false when it cannot be started (nothing left running).
bool StartShell(const std::string& command, ChildInput input, ChildProcess& child);

/// Closes the pipe (if any) and waits for the child. Returns true when it
/// exited with status 0.
bool WaitShell(ChildProcess& child);

/// Ignores SIGINT and SIGQUIT for the life of the object, restoring them after.
class IgnoreInterrupts {
 public:
  IgnoreInterrupts();
  ~IgnoreInterrupts();
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;

 private:
  struct sigaction saved_int_ {};
  struct sigaction saved_quit_ {};
};

}  // namespace assess
