// Fuzzes the normal-table reader and the lookups that use what it read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/normal_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  common::NormalTable table;
  std::string error;
  if (common::ParseNormalTable("TNTABLE.DAT", text, table, error)) {
    // An accepted table must satisfy what the lookups rely on.
    for (int r = 1; r < common::kNormalRows; ++r) {
      if (!(table.p[r] > table.p[r - 1]) || !(table.z[r] > table.z[r - 1])) __builtin_trap();
    }
  } else if (error.rfind("TNTABLE.DAT: ", 0) != 0) {
    __builtin_trap();
  }
  return 0;
}
