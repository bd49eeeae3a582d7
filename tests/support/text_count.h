#pragma once
// Counting where a text stands in a transcript or in a program's output.

#include <string_view>

namespace support {

/// How many times `what` stands in `text`, counted without overlaps; 0 for an
/// empty `what`.
int Count(std::string_view text, std::string_view what);

}  // namespace support
