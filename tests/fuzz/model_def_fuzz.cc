// Fuzzes the model definition file reader and the commodity-code checks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/model_def.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  common::ModelDefinition def;
  std::string error;
  if (common::ParseModelDefinition("7.DEF", text, def, error)) {
    if (def.nmet < 0 || def.nmet > 9 || static_cast<int>(def.codes.size()) != def.nvar()) {
      __builtin_trap();
    }
    common::CheckCommodityCodes("7.DEF", def, 0);
    common::CheckCommodityCodes("7.DEF", def, 1);
  }
  return 0;
}
