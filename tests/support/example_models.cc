/*
 * Copies built example files into a test's folder under their own names, deriving both names from
 * the model number: 17 gives 17.DEF and MOD17.PAR.
 */
#include "tests/support/example_models.h"

#include <string>

namespace support {

void CopyExampleModels(const TempDir& dir, std::initializer_list<int> models, bool with_help) {
  const std::string built = std::string(KESTON_BINARY_DIR) + "/examples/";
  dir.CopyIn(built + "TNTABLE.DAT", "TNTABLE.DAT");
  if (with_help) dir.CopyIn(built + "KESTON.HLP", "KESTON.HLP");
  for (int n : models) {
    const std::string def = std::to_string(n) + ".DEF", par = "MOD" + std::to_string(n) + ".PAR";
    dir.CopyIn(built + def, def);
    dir.CopyIn(built + par, par);
  }
}

}  // namespace support
