// Fuzzes the record loader: the input is the whole file "<short>.db", handed
// to SQLite with sqlite3_deserialize (read-only, in memory) and read as a
// resume reads it. Whatever the bytes, the load either succeeds or refuses
// with one line that names the file; it never crashes, hangs or leaks.
//
// Seeds (tests/fuzz/corpus/record/) are records written by the record writer
// with 512-byte pages: r1 to r3 of format 1; r4 of format 2, from a batch
// plan of two runs of 3 iterations, then `PRAGMA page_size=512; VACUUM`; r5
// of format 3 with an economic screening: r4 upgraded and screened by
// `kestone` under the scenario of econ/test_scenario.h, then
// `PRAGMA journal_mode=DELETE; PRAGMA page_size=512; VACUUM`.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "record/area_record.h"
#include "record/record_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    __builtin_trap();
  }
  auto* image = static_cast<unsigned char*>(sqlite3_malloc64(size > 0 ? size : 1));
  if (image == nullptr) __builtin_trap();
  if (size > 0) std::memcpy(image, data, size);
  // SQLite frees the image when it fails and when the connection closes.
  if (sqlite3_deserialize(
          db, "main", image, static_cast<sqlite3_int64>(size), static_cast<sqlite3_int64>(size),
          SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
    sqlite3_close(db);
    return 0;
  }
  record::AreaRecord loaded;
  std::string err;
  if (record::ReadRecord(db, "FUZZ.db", &loaded, &err) == record::LoadStatus::kLoaded) {
    // What loads is what the format allows.
    if (loaded.area.iterations < 1 || loaded.area.iterations > 4999) __builtin_trap();
    for (const record::Run& run : loaded.runs) {
      for (const record::CommodityAmounts& column : run.amounts) {
        if (column.amounts.size() != static_cast<std::size_t>(loaded.area.iterations)) {
          __builtin_trap();
        }
      }
    }
    const auto n = static_cast<std::size_t>(loaded.area.iterations);
    for (const record::EconomicScenario& scenario : loaded.economics) {
      for (const record::EconomicScope& scope : scenario.scopes) {
        if (scope.deposits.size() != n || scope.economic_deposits.size() != n ||
            scope.npv_sum.size() != n) {
          __builtin_trap();
        }
        for (std::size_t k = 0; k < n; ++k) {
          if (scope.economic_deposits[k] > scope.deposits[k]) __builtin_trap();
        }
      }
    }
  } else if (err.rfind("FUZZ.db: ", 0) != 0 || err.find('\n') != std::string::npos) {
    __builtin_trap();
  }
  if (sqlite3_close(db) != SQLITE_OK) __builtin_trap();  // every statement finalized
  return 0;
}
