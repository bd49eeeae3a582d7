#include "assess/totals_add.h"

namespace assess {

// Placeholder until adding to the totals lands.
void AddRunToTotals(Program&, Env& env) {
  env.console.Clear();
  env.console.WriteLine("ADDING TO TOTALS IS NOT AVAILABLE YET");
  env.console.Pause(2);
}

}  // namespace assess
