#pragma once
// Menu option 7: operating-system commands, one after another, until an
// empty command. Each runs through /bin/sh -c with the terminal given back to
// it; in the plain stream its standard input is the null device, so a session
// file is never eaten by a command.

#include "assess/state.h"

namespace assess {

void CommandShell(Env& env);

}  // namespace assess
