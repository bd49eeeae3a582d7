// Fuzzes the model definition file: the reader and the commodity-code checks,
// then the real run of menu option 2 with the file as "7.DEF" and, when it
// names a plain file name, a one-suite parameter file of matching NVAR under
// that name: the run must complete exactly when the definition is accepted.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "assess/model_params.h"
#include "assess/run_model.h"
#include "assess/state.h"
#include "common/clock.h"
#include "common/console_plain.h"
#include "common/failure.h"
#include "common/model_def.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A name the harness may create in its folder without touching its own files.
bool PlainName(const std::string& name) {
  if (name.empty() || name.size() > 40 || name[0] == '.' || name[0] == '-') return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  std::string upper = name;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper.rfind("7.", 0) != 0 && upper.rfind("A.", 0) != 0 && upper != "A";
}

std::string OneSuite(int nvar) {
  assess::LoadedModel m;
  m.nsuite = 1;
  m.nvar = nvar;
  m.proportion[0] = 1.0f;
  for (int v = 0; v < nvar; ++v) {
    m.factor[0][v][v] = 1.0f;
    for (int l = 0; l < 26; ++l) m.quantile[0][v][l] = (v == 0 ? 1000.0f : 0.1f) * (l + 1);
  }
  return assess::ModelParametersText(m);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::OneThread();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::WorkDir dir;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  common::ModelDefinition def;
  std::string error;
  const bool parsed = common::ParseModelDefinition("7.DEF", text, def, error);
  bool accepted = false;
  if (parsed) {
    if (def.nmet < 0 || def.nmet > 9 || static_cast<int>(def.codes.size()) != def.nvar())
      __builtin_trap();
    common::CheckCommodityCodes("7.DEF", def, 0);
    accepted = common::CheckCommodityCodes("7.DEF", def, 1).empty();
  } else if (error.rfind("7.DEF: ", 0) != 0) {
    __builtin_trap();
  }

  dir.Empty();
  dir.Write("7.DEF", text);
  const bool par_written = parsed && PlainName(def.parameter_file);
  if (par_written) dir.Write(def.parameter_file, OneSuite(def.nvar()));

  assess::Program program;
  program.normal = fuzz::ShippedNormalTable();
  program.area = {"A", "R", "F", "03-03-1994", 3, true};
  std::istringstream in("7\n3\n1,2,3\n\n12345\n\n");
  std::ostringstream out;
  common::PlainConsole console(in, out);
  const common::FixedClock clock({1994, 3, 3}, 0);
  assess::Env env{console, clock, dir.path(), ""};
  try {
    assess::RunModel(program, env);
  } catch (const common::ProgramEnd&) {
    __builtin_trap();
  }
  if (program.run_to_add != (accepted && par_written)) __builtin_trap();
  if (!parsed && out.str().find(error + "\n") == std::string::npos) __builtin_trap();
  return 0;
}
