#pragma once
// The screen of a menu option that cannot go on: its lines on a clear screen,
// "Press any key to continue." at row 24, then the key wait. On a clear
// screen, so that the key-wait text never covers a line.

#include <string>
#include <vector>

#include "common/console.h"

namespace assess {

/// Shows `lines` and waits for a key; end of input ends the program (ProgramEnd).
void ShowRefusal(common::Console& con, const std::vector<std::string>& lines);

}  // namespace assess
