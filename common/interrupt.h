#pragma once
// SIGINT, SIGTERM and SIGHUP end both programs cleanly, never in the middle
// of a file.
//
// The handler only records the signal and writes one byte to a pipe, so
// that a wait for input, for a child or for a pipe wakes at once. The program
// acts on it at its safe points: a prompt or a key wait, between the blocks
// of a model run, before a file is renamed into place, while a child runs.
// SafePoint() then throws Interrupted: the stack unwinds (a temporary file
// not yet renamed is removed on the way), the program's top level restores
// the terminal and removes the scratch files of its areas, and EndBySignal()
// raises the signal again with its default action, so that the exit status
// says "killed by signal" (shell loops rely on that).
//
// The signal state is the one program-wide variable of each program: what a
// handler may touch, by its nature global.

namespace common {

/// Thrown at a safe point when a signal is pending; deliberately not a
/// std::exception, so that no catch of failures swallows it.
struct Interrupted {
  int signal;
};

/// Installs the handlers of SIGINT, SIGTERM and SIGHUP (without SA_RESTART,
/// so that blocking calls return) and the wake-up pipe; a signal the program
/// was started with ignored stays ignored. Call before the console is set up
/// (again is harmless).
void InstallInterruptHandlers();

/// The signal waiting to be acted on; 0 when none. A SIGTERM or SIGHUP is
/// never overwritten by a later SIGINT.
int PendingSignal();

/// True when the pending signal came from the terminal (a key such as
/// Ctrl-C), which sends it to the whole foreground process group: a child
/// running in the program's group has had it too.
bool PendingFromTerminal();

/// Forgets a pending SIGINT (one passed on to a child instead); a pending
/// SIGTERM or SIGHUP stays.
void ForgetInterrupt();

/// Throws Interrupted when a signal is pending.
void SafePoint();

/// The read end of the wake-up pipe, readable while a signal is pending; -1
/// when no handler is installed (tests that never see a signal).
int InterruptFd();

/// After a wait that watched InterruptFd() woke: drops the wake-up when no
/// signal is pending (one left by a SIGINT already forgotten).
void DropStaleWake();

/// Waits until `fd` is readable (true) or `timeout_ms` passes (false; -1
/// waits for good). A pending signal throws Interrupted.
bool WaitReadable(int fd, int timeout_ms);

/// Gives `signal` back its default action and raises it: the program ends as
/// killed by it. Returns only if the signal does not end the process; then
/// the program exits with 128 + `signal`.
[[noreturn]] void EndBySignal(int signal);

}  // namespace common
