// Fuzzes the normal-table reader and the lookups that use what it read: for
// an accepted table the fast lookups must find the rows and values of the
// linear searches, at the table's own values, between them and beyond them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/normal_lookup.h"
#include "common/normal_lookup_reference.h"
#include "common/normal_table.h"

namespace {

bool Same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void CheckAt(const common::NormalLookups& fast, const common::NormalTable& table, float x) {
  if (fast.InverseNormalRow(x) != common::InverseNormalRowLinear(table, x) ||
      !Same(fast.InverseNormal(x), common::InverseNormalLinear(table, x)) ||
      fast.NormalProbabilityRow(x) != common::NormalProbabilityRowLinear(table, x) ||
      !Same(fast.NormalProbability(x), common::NormalProbabilityLinear(table, x))) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  common::NormalTable table;
  std::string error;
  if (!common::ParseNormalTable("TNTABLE.DAT", text, table, &error)) {
    if (error.rfind("TNTABLE.DAT: ", 0) != 0) __builtin_trap();
    return 0;
  }
  // An accepted table must satisfy what the lookups rely on.
  for (int r = 0; r < common::kNormalRows; ++r) {
    if (!(table.p[r] > 0.0f && table.p[r] < 1.0f)) __builtin_trap();
    if (r > 0 && (!(table.p[r] > table.p[r - 1]) || !(table.z[r] > table.z[r - 1])))
      __builtin_trap();
  }
  const common::NormalLookups fast(table);
  for (int r = 0; r < common::kNormalRows; ++r) {
    for (float x : {table.p[r], table.z[r]}) {
      CheckAt(fast, table, x);
      CheckAt(fast, table, std::nextafter(x, -1e30f));
      CheckAt(fast, table, std::nextafter(x, 1e30f));
    }
    if (r > 0) {
      CheckAt(fast, table, (table.p[r] + table.p[r - 1]) / 2);
      CheckAt(fast, table, (table.z[r] + table.z[r - 1]) / 2);
    }
  }
  for (float x : {0.0f, 1.0f, -1e30f, 1e30f, 0.5f}) CheckAt(fast, table, x);
  return 0;
}
