// Fuzzes the model parameter file: the first byte picks the number of metals
// of the model definition file, the rest is the parameter file. The real run
// of menu option 2 reads both files and, when they are accepted, runs five
// iterations and writes the scratch file and the model printout.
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
#include "common/model_param_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::OneThread();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::WorkDir dir;
  if (size < 1) return 0;
  const int nmet = data[0] % 10;
  const std::string_view par(reinterpret_cast<const char*>(data) + 1, size - 1);

  dir.Empty();
  std::string def = "MOD7.GT\r\nMOD7.PAR\r\nFUZZ MODEL\r\n" + std::to_string(nmet) + "\r\n19";
  for (int m = 1; m <= nmet; ++m) def += "," + std::to_string(1 + (7 * m) % 46);
  def += "\r\n";
  dir.Write("7.DEF", def);
  dir.Write("MOD7.PAR", par);

  assess::Program program;
  program.normal = fuzz::ShippedNormalTable();
  program.area = {"A", "R", "F", "03-03-1994", 5, true};
  // Model, quantiles, p0, seed, and the key after a refusal.
  std::istringstream in("7\n3\n1,2,3\n\n12345\n\n");
  std::ostringstream out;
  common::PlainConsole console(in, out);
  const common::FixedClock clock({1994, 3, 3}, 0);
  assess::Env env{console, clock, dir.path(), ""};
  try {
    assess::RunModel(program, env);
  } catch (const common::ProgramEnd&) {
    __builtin_trap();  // the script has every answer; nothing else ends a run
  }

  // The run completes exactly when the reader accepts the file.
  assess::LoadedModel model;
  std::string error;
  const bool accepted = common::ParseModelParameters("MOD7.PAR", par, nmet, model, &error);
  if (accepted != program.run_to_add) __builtin_trap();
  if (accepted) {
    if (dir.Read("A.SCR").size() != 6u * 184u || dir.Read("A.7") == "-") __builtin_trap();
  } else {
    if (out.str().find(error + "\n") == std::string::npos) __builtin_trap();
    if (dir.Read("A.SCR") != "-" || dir.Read("A.7") != "-") __builtin_trap();
  }
  return 0;
}
