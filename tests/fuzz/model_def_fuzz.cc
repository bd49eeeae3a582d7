// Fuzzes the model definition file reader and what each program does with an
// accepted file: kestonb checks the metal codes, gtprep checks every code and
// then labels each one with its commodity name in the report header.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/format.h"
#include "common/model_def.h"
#include "common/tables.h"
#include "prep/prep_report.h"
#include "prep/prep_state.h"

namespace {

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

bool OneLine(std::string_view text) {
  return text.find('\n') == std::string_view::npos && text.find('\r') == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  common::ModelDefinition def;
  std::string error;
  if (!common::ParseModelDefinition("7.DEF", text, def, &error)) {
    if (!StartsWith(error, "7.DEF: ") || !OneLine(error)) __builtin_trap();
    return 0;
  }
  if (def.nmet < 0 || def.nmet > 9 || static_cast<int>(def.codes.size()) != def.nvar()) {
    __builtin_trap();
  }
  for (int first : {0, 1}) {
    error.clear();
    const bool passed = common::CheckCommodityCodes("7.DEF", def, first, &error);
    bool inside = true;
    for (std::size_t i = static_cast<std::size_t>(first); i < def.codes.size(); ++i) {
      inside = inside && def.codes[i] >= 1 && def.codes[i] <= common::kCommodities;
    }
    if (inside != passed || passed != error.empty()) __builtin_trap();
    if (!inside && (!StartsWith(error, "7.DEF: COMMODITY CODE ") || !OneLine(error))) {
      __builtin_trap();
    }
  }
  if (!common::CheckCommodityCodes("7.DEF", def, 0, &error)) return 0;

  // gtprep's report header: fixed lines, the title, then one line per code.
  prep::PrepState state;
  state.model_number = 7;
  state.def = def;
  const std::vector<std::string> header = prep::ReportHeader(state, common::Date{1994, 3, 3}, 0);
  if (header.size() != 8u + def.codes.size() || header[6] != def.title) __builtin_trap();
  if (header[3] != "INPUT FILE=" + def.data_file) __builtin_trap();
  for (std::size_t i = 0; i < def.codes.size(); ++i) {
    const std::string& line = header[8 + i];
    if (!StartsWith(line, common::PlainInt(def.codes[i]) + " (") || line.back() != ')') {
      __builtin_trap();
    }
  }
  return 0;
}
