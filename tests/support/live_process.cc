/*
 * Runs a child program for a test: the constructor spawns it with a pipe as standard input and two
 * files as standard output and error, and the other calls feed, signal, poll and reap it. The
 * process id and the reaped flag decide whether a signal or a wait may still go out. Output is
 * read by loading the whole file again on each look, so polling needs no reader thread.
 */
#include "tests/support/live_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/text_count.h"

extern char** environ;

namespace support {
namespace {

// A file that can't be opened reads as an empty string, so polling may begin before there is any
// output.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

LiveProcess::LiveProcess(const std::string& dir, const std::vector<std::string>& argv,
                         const std::vector<std::string>& env) {
  // mkdtemp overwrites the X's in place, so this has to be a writable array; afterwards it holds
  // the folder's name.
  char pattern[] = "/tmp/keston-live-XXXXXX";
  folder_ = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
  out_path_ = folder_ + "/out";
  err_path_ = folder_ + "/err";
  int fds[2];
  // Close-on-exec keeps the child from inheriting the write end, which would stop it from ever
  // seeing end of input. The dup2 onto descriptor 0 below leaves that copy open across the exec.
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
  environment.insert(environment.end(), env.begin(), env.end());
  std::vector<char*> envp, args;
  // These pointers lead into the strings of `environment`, which must not grow or change until the
  // spawn is done.
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_copy = argv;
  for (std::string& a : argv_copy) args.push_back(a.data());
  args.push_back(nullptr);
  // The program starts with the default actions, whatever the test runner ignores.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // An empty mask, since the child would otherwise inherit the signals blocked in the calling
  // thread.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  // With pid_ at -1, Signal, Wait and the destructor leave processes alone.
  if (posix_spawn(&pid_, args[0], &actions, &attr, args.data(), envp.data()) != 0) pid_ = -1;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // Only the child may hold the read end; then a write after its end fails instead of filling the
  // pipe.
  close(fds[0]);
  input_ = fds[1];
}

// The child is killed and reaped before its folder goes, so it is no longer writing there.
LiveProcess::~LiveProcess() {
  CloseInput();
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ec;
  // The shared /tmp, used when mkdtemp failed, must not be deleted.
  if (folder_ != "/tmp") std::filesystem::remove_all(folder_, ec);
}

void LiveProcess::Send(const std::string& text) {
  if (input_ < 0) return;
  signal(SIGPIPE, SIG_IGN);  // a program that ended does not end the test
  std::size_t done = 0;
  while (done < text.size()) {
    // A pipe may take only part of the text, so the loop goes on from `done`; an error drops the
    // rest silently.
    const ssize_t n = write(input_, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void LiveProcess::CloseInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

void LiveProcess::Signal(int sig) {
  // Once reaped, the id may belong to another process.
  if (pid_ > 0 && !reaped_) kill(pid_, sig);
}

bool LiveProcess::WaitForOutput(const std::string& text, int count,
                                std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (Count(Output(), text) >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Polls without blocking, and looks at least once even with a zero timeout. The status can be
// collected only once: a later call returns a default Ending, with `ended` false.
Ending LiveProcess::Wait(std::chrono::milliseconds timeout) {
  Ending ending;
  if (pid_ <= 0 || reaped_) return ending;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t got = waitpid(pid_, &status, WNOHANG);
    if (got == pid_) {
      reaped_ = true;
      ending.ended = true;
      if (WIFEXITED(status)) ending.status = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) ending.signal = WTERMSIG(status);
      return ending;
    }
    if (std::chrono::steady_clock::now() >= deadline) return ending;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string LiveProcess::Output() const { return ReadFile(out_path_); }
std::string LiveProcess::Errors() const { return ReadFile(err_path_); }

bool ProcessAlive(pid_t pid) {
  // Signal 0 delivers nothing and only tests whether the process can be signalled.
  if (pid <= 0 || kill(pid, 0) != 0) return false;
  // A zombie (ended, not yet reaped by its parent) counts as gone.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  // The name in parentheses may itself hold spaces or ')', so the search runs from the end: in "12
  // (a) b) Z 1" the state stands two past the last ')'. An unreadable file counts as alive.
  const std::size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() || text[close + 2] != 'Z';
}

}  // namespace support
