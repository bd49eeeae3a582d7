#pragma once
// The area lock: a kestonb or kestone that holds an area holds an fcntl write lock on
// "<short>.lck" in the area's folder, so that a second kestonb cannot take
// the same area and interleave its writes, nor kestone replay it meanwhile. The file is created
// when absent and never renamed or deleted (another process may be waiting on it); it is opened
// close-on-exec, so the commands of option 7 do not inherit it. The kernel drops the lock when the
// process ends, however it ends.
//
// fcntl locks belong to the process, and closing any descriptor of the file
// drops them: so the lock of the area already held is kept as it is, never
// opened a second time.

#include <sys/types.h>

#include <string>
#include <string_view>

namespace record {

/// The holder's name in the refusal: "KESTONE" for a process that runs
/// kestone, else "KESTONB" (every other holder of an area is a kestonb, or a
/// test standing in for one).
std::string LockHolderName(std::string_view process_name);

class AreaLock {
 public:
  enum class Result {
    kTaken,          ///< held now (or already)
    kHeldElsewhere,  ///< another process holds it
    kFailed,         ///< the lock file cannot be opened or locked
  };

  AreaLock() = default;
  ~AreaLock() { Release(); }
  AreaLock(const AreaLock&) = delete;
  AreaLock& operator=(const AreaLock&) = delete;

  /// Takes the lock of area `short_name` in folder `dir`. Once it is taken,
  /// the lock held before on another area is released; when it cannot be
  /// taken, the lock held before stays held and `line` is
  /// "AREA <short> IS OPEN IN ANOTHER KESTONB (PROCESS <pid>)" (KESTONE
  /// when kestone holds it) or
  /// "<short>.lck: CANNOT BE LOCKED (<cause>)".
  Result Take(const std::string& dir, const std::string& short_name, std::string* line);
  /// Drops the lock held, if any.
  void Release();
  bool held() const { return fd_ >= 0; }
  /// The short name of the area held; empty when none is.
  const std::string& short_name() const { return short_name_; }

 private:
  int fd_ = -1;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  std::string short_name_;
};

}  // namespace record
