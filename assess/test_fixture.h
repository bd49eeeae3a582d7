#pragma once
// The kestonb test fixture: a program on the in-memory screen, in a temp
// folder, with the clock fixed at 3 March 1994. Test code only.

#include <gtest/gtest.h>

#include "assess/state.h"
#include "common/clock.h"
#include "tests/support/memory_console.h"
#include "tests/support/temp_dir.h"

namespace assess {

class KestonbTest : public ::testing::Test {
 protected:
  support::TempDir dir_;
  support::MemoryConsole con_;
  common::FixedClock clock_{{1994, 3, 3}, 0};
  Program program_;
  Env env_{con_, clock_, dir_.path(), ""};
};

}  // namespace assess
