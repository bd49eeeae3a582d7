#pragma once
// The clock: date and time of day come from here, real in the programs and
// fixed in tests.

#include <ctime>
#include <string>

namespace common {

struct Date {
  int year = 1970, month = 1, day = 1;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date Today() const = 0;
  /// Time of day in hundredths of a second since midnight.
  virtual long HundredthsSinceMidnight() const = 0;
  /// The present moment in seconds since the epoch (the record's times).
  virtual std::time_t Now() const = 0;
};

/// The system clock (local time).
class SystemClock : public Clock {
 public:
  Date Today() const override;
  long HundredthsSinceMidnight() const override;
  std::time_t Now() const override;
};

/// A clock that returns what a test sets. Its moment is the set date and
/// time of day in local time, so that the three answers agree.
class FixedClock : public Clock {
 public:
  FixedClock(Date date, long hundredths) : date_(date), hundredths_(hundredths) {}
  Date Today() const override { return date_; }
  long HundredthsSinceMidnight() const override { return hundredths_; }
  std::time_t Now() const override;

 private:
  Date date_;
  long hundredths_;
};

/// "MM-DD-YYYY".
std::string FormatDate(const Date& date);
/// "hh:mm:ss", rounded to the nearest second.
std::string FormatTimeOfDay(long hundredths);

}  // namespace common
