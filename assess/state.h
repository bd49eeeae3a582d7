#pragma once
// Program-wide state of kestonb: plain data owned by main and passed by
// reference, so tests can build several independent programs.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/console.h"
#include "common/file_system.h"
#include "common/limits.h"
#include "common/normal_table.h"
#include "engine/deposit_count.h"
#include "record/area_lock.h"
#include "record/area_record.h"
#include "record/record_writer.h"

namespace assess {

using common::kCounts;
using common::kMaxIterations;
using record::AreaLock;

struct AreaState {
  std::string short_name;
  std::string requester;
  std::string area_name;
  std::string request_date;  ///< "MM-DD-YYYY"
  std::int16_t iterations = 0;
  bool started = false;
};

struct RunSettings {
  std::int16_t model_number = 0;  ///< of the last completed run; 0 before any
  std::int16_t num_quantiles = 0;
  std::array<std::int16_t, 9> quantiles{};
  std::optional<float> p0;  ///< probability of zero deposits; empty = the default
  std::int16_t last_quantile() const {
    return num_quantiles > 0 ? quantiles[num_quantiles - 1] : std::int16_t{0};
  }
};

struct CountTables {
  std::array<float, kCounts> model_prob{};         ///< P[N] of the latest run
  std::array<std::int16_t, kCounts> model_freq{};  ///< iterations that drew N
  std::array<std::int16_t, kCounts> area_freq{};
  std::array<float, kCounts> area_prob{};
  float total_deposits = 0.0f;  ///< deposits drawn over the latest run
};

struct Program {
  common::NormalTable normal;
  AreaState area;
  RunSettings run;
  CountTables counts;
  std::int32_t generator = 0;  ///< 0 = not yet seeded
  bool run_to_add = false;     ///< a completed run waits for option 4
  /// The scratch file of every area started in this program run, removed
  /// when the program ends.
  std::vector<std::string> scratch_files;

  /// SHA-256 of TNTABLE.DAT as read at start-up (each run records it).
  std::string tntable_sha256;
  /// The bytes of TNTABLE.DAT that digest is of (each run's record keeps them).
  std::string tntable_bytes;
  /// The lock of the area held: taken when its short name is accepted.
  AreaLock lock;
  /// The area's record as it stands after the latest change, and the writer
  /// of "<short>.db". When a write fails the file falls behind; the next
  /// change rewrites it whole from `record`.
  record::AreaRecord record;
  record::RecordWriter writer;
  bool record_behind = false;
  /// A plan's area synced to disk once, at the plan's end point, rather than
  /// after each step (assess/plan_sync.h): asked for by the plan, and in
  /// force once the record's unsynced-plan mark is committed.
  bool plan_end_sync = false;
  bool syncs_deferred = false;
  std::string boot_id;  ///< of the running system, for the mark (common/boot_id.h)
};

/// What the program talks to: console, clock, the working folder, the
/// printer command (KESTON_PRINTER; empty = use lp when on the PATH) and the
/// file system of the files that go through it (tests put a fake there).
struct Env {
  common::Console& console;
  const common::Clock& clock;
  std::string dir = ".";
  std::string printer;
  common::FileSystem& files = common::PosixFiles();
};

}  // namespace assess
