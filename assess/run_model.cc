#include "assess/run_model.h"

namespace assess {

// Placeholder until the model run lands.
void RunModel(Program&, Env& env) {
  env.console.Clear();
  env.console.WriteLine("RUN A MODEL IS NOT AVAILABLE YET");
  env.console.Pause(2);
}

}  // namespace assess
