#pragma once
// Starting a command line through /bin/sh -c, for option 7's commands and the
// printer command. The child shares the program's standard output and error
// but runs in a process group of its own, set before it runs, so that a
// signal reaches the command's own children too. When the program is the
// terminal's foreground group, the child's group is made the foreground
// group while it runs (a pager or an editor keeps the keyboard, Ctrl-C and
// Ctrl-Z reach the command alone) and the program takes the terminal back
// after it, as shells do.
//
// A signal the program gets while the child runs (common/interrupt.h) is
// passed on to the child's whole group. After a SIGINT the program goes on as
// after a failed command; after a SIGTERM or SIGHUP it gives the child up to
// three seconds to end, then kills its group (SIGKILL) and ends itself
// (Interrupted). A child that stops is continued, or, when it stopped for
// the terminal it cannot have (SIGTTIN, SIGTTOU), ended as a failed command.
// While a child runs, SIGQUIT is ignored by the program (the child gets it
// with its default action), as system() does.

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <string_view>

namespace assess {

enum class ChildInput {
  kInherit,  ///< the program's standard input (the terminal)
  kNull,     ///< the null device
  kPipe,     ///< a pipe whose writing end the caller receives
};

struct ChildProcess {
  pid_t pid = -1;
  int input = -1;            ///< writing end of the pipe (kPipe only)
  int pidfd = -1;            ///< readable when the child has ended (-1: not available)
  int ending = 0;            ///< SIGTERM or SIGHUP passed on: the program ends after the child
  bool interrupted = false;  ///< a SIGINT was passed on: the command failed
  int terminal = -1;         ///< the terminal handed to the child's group (-1: none)
  bool given_up = false;     ///< ended by the program (a stop for the terminal)
};

/// Starts `command`. false when it cannot be started (nothing left running).
/// A signal already pending throws Interrupted before anything is started.
bool StartShell(const std::string& command, ChildInput input, ChildProcess& child);

/// Writes `bytes` to the child's pipe; false when the child stops reading
/// (or was interrupted). A SIGTERM or SIGHUP stops the writing.
bool WriteToChild(ChildProcess& child, std::string_view bytes);

/// Closes the pipe (if any) and waits for the child. Returns true when it
/// exited with status 0 and was not interrupted. After a SIGTERM or SIGHUP
/// passed on to the child, throws Interrupted once the child has ended or
/// the three seconds are over.
bool WaitShell(ChildProcess& child);

/// Ignores SIGQUIT for the life of the object, restoring it after.
class IgnoreQuit {
 public:
  IgnoreQuit();
  ~IgnoreQuit();
  IgnoreQuit(const IgnoreQuit&) = delete;
  IgnoreQuit& operator=(const IgnoreQuit&) = delete;

 private:
  struct sigaction saved_ {};
};

}  // namespace assess
