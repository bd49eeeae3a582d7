/*
 * Builds the tail without trimming or quoting, so blanks inside arguments survive, and capitalises
 * by byte range, independent of the locale.
 */
#include "common/command_tail.h"

namespace common {

std::string CommandLineTail(const std::vector<std::string>& args) {
  std::string tail;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += args[i];
  }
  return tail;
}

std::string UpperCaseAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace common
