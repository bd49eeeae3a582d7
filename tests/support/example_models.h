#pragma once
// The example models as the build prepares them, for tests that run the
// programs on real models: the definitions from examples/, the parameter
// files gtprep makes from them at build time, and the normal table.

#include <initializer_list>

#include "tests/support/temp_dir.h"

namespace support {

/// Copies TNTABLE.DAT and, for each of `models`, "<n>.DEF" and "MOD<n>.PAR"
/// into `dir`; KESTON.HLP too when `with_help`.
void CopyExampleModels(const TempDir& dir, std::initializer_list<int> models = {17, 28},
                       bool with_help = false);

}  // namespace support
