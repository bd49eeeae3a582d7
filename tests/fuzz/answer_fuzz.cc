// Fuzzes the answer parser: one input line against each prompt type.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/prompt.h"

// Each parse is tried on the same bytes. Only an accepted line has its values checked; a refused
// one just has to return.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  std::vector<std::int64_t> values;
  for (int count : {1, 3, 5, 9}) {
    values.clear();
    if (common::ParseWholeItems(line, count, -32768, 32767, values) == common::ParseStatus::kOk) {
      if (static_cast<int>(values.size()) != count) __builtin_trap();
      for (std::int64_t v : values) {
        if (v < -32768 || v > 32767) __builtin_trap();
      }
    }
  }
  values.clear();
  // Status and values are dropped here: the 32-bit range and the text parse are run only to show
  // that they return without crashing.
  common::ParseWholeItems(line, 1, INT32_MIN, INT32_MAX, values);
  std::string text;
  common::ParseTextItem(line, text);
  return 0;
}
