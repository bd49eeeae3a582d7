#include "common/interrupt.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace common {
namespace {

constexpr int kSignalMask = 0xFF;
constexpr int kFromTerminal = 0x100;

// The signal and where it came from, set by the handler in whichever thread
// the kernel chose (the model run and gtprep's fits have worker threads), so
// an atomic that needs no lock, and the wake-up pipe.
std::atomic<int> g_pending{0};
static_assert(std::atomic<int>::is_always_lock_free);
int g_pipe[2] = {-1, -1};

void Wake() {
  if (g_pipe[1] < 0) return;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);  // a full pipe wakes anyway
}

void Drain() {
  if (g_pipe[0] < 0) return;
  char bytes[64];
  while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

extern "C" void OnSignal(int sig, siginfo_t* info, void*) {
  const int saved_errno = errno;
  // The kernel sends a terminal's signals itself (SI_KERNEL); kill() does not.
  const int value = sig | (info != nullptr && info->si_code == SI_KERNEL ? kFromTerminal : 0);
  int current = g_pending.load();
  while (((current & kSignalMask) == 0 || (current & kSignalMask) == SIGINT || sig != SIGINT) &&
         !g_pending.compare_exchange_weak(current, value)) {
  }
  Wake();
  errno = saved_errno;
}

}  // namespace

void InstallInterruptHandlers() {
  if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
  struct sigaction action {};
  action.sa_sigaction = OnSignal;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal ignored from the start stays ignored: "nohup kestonb", or a
    // program started in the background by a shell without job control.
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
}

int PendingSignal() { return g_pending.load() & kSignalMask; }

bool PendingFromTerminal() { return (g_pending.load() & kFromTerminal) != 0; }

void ForgetInterrupt() {
  Drain();
  int current = g_pending.load();
  while ((current & kSignalMask) == SIGINT && !g_pending.compare_exchange_weak(current, 0)) {
  }
  if (PendingSignal() != 0) Wake();  // a signal that came meanwhile stays awake
}

void SafePoint() {
  const int sig = PendingSignal();
  if (sig != 0) throw Interrupted{sig};
}

int InterruptFd() { return g_pipe[0]; }

void DropStaleWake() {
  if (PendingSignal() == 0) Drain();
}

bool WaitReadable(int fd, int timeout_ms) {
  for (;;) {
    SafePoint();
    pollfd fds[2] = {{fd, POLLIN, 0}, {g_pipe[0], POLLIN, 0}};
    const int n = ::poll(fds, 2, timeout_ms);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (fds[0].revents != 0) return true;
    // Only the wake-up pipe: a signal (the next pass throws), or a byte left
    // behind by a forgotten SIGINT.
    DropStaleWake();
  }
}

void EndBySignal(int signal) {
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

}  // namespace common
