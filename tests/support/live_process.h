#pragma once
// A program run from a test while the test talks to it: its standard input is
// a pipe the test writes to, its output goes to files the test can poll, and
// the test can send it signals and see how it ended (exit status or signal).

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace support {

struct Ending {
  bool ended = false;  ///< false: still running when the wait ran out
  int status = -1;     ///< exit status, when it exited
  int signal = 0;      ///< the signal that killed it, when one did
};

class LiveProcess {
 public:
  /// Starts `argv` in the folder `dir` with `env` ("NAME=value") added to the
  /// environment. Output and errors go to files in a folder of the object.
  LiveProcess(const std::string& dir, const std::vector<std::string>& argv,
              const std::vector<std::string>& env = {});
  ~LiveProcess();
  LiveProcess(const LiveProcess&) = delete;
  LiveProcess& operator=(const LiveProcess&) = delete;

  pid_t pid() const { return pid_; }
  /// Writes `text` to its standard input.
  void Send(const std::string& text);
  /// Closes its standard input (end of input).
  void CloseInput();
  void Signal(int sig);
  /// Waits until its standard output holds `text` `count` times; false when
  /// `timeout` passes first.
  bool WaitForOutput(const std::string& text, int count = 1,
                     std::chrono::milliseconds timeout = std::chrono::seconds(20));
  /// Waits for it to end.
  Ending Wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  std::string Output() const;
  std::string Errors() const;

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  std::string out_path_, err_path_, folder_;
  bool reaped_ = false;
};

/// True when a process with id `pid` exists (and is not a zombie).
bool ProcessAlive(pid_t pid);

}  // namespace support
