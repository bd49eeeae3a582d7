/*
 * Pads a one-digit level with a zero, 5 giving at_least_05.
 */
#include "report/level_name.h"

namespace report {

std::string LevelName(int level) {
  return std::string("at_least_") + (level < 10 ? "0" : "") + std::to_string(level);
}

}  // namespace report
