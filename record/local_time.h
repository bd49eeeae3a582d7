#pragma once
// Times in the record: ISO 8601 local time with the offset from UTC, to the
// second, e.g. "2026-12-24T09:15:02+01:00". The offset is the one in force at
// that moment (TZ and the system's zone rules).

#include <ctime>
#include <string>

namespace record {

/// `when` as local time with offset; empty when it cannot be converted.
std::string LocalTimeText(std::time_t when);

}  // namespace record
