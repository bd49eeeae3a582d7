#pragma once
// The name of a level's columns in the exports and on the page: the amount
// reached or exceeded with probability Q / 100 is "at_least_Q", Q in two
// digits (at_least_95 ... at_least_05). Not "q95", which every statistics
// user reads as the 95th percentile, the project's at_least_05.

#include <string>

namespace report {

/// "at_least_95" for level 95, "at_least_05" for level 5.
std::string LevelName(int level);

}  // namespace report
