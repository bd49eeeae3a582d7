#pragma once
// The command-line tail both programs start from: the arguments after the
// program name joined by single blanks, and the upper-casing that both apply
// to it (a-z only; other bytes, UTF-8 included, stay as they are).

#include <string>
#include <vector>

namespace common {

/// The arguments joined by single blanks ("" for none).
std::string CommandLineTail(const std::vector<std::string>& args);

/// `text` with a-z in capitals.
std::string UpperCaseAscii(std::string text);

}  // namespace common
