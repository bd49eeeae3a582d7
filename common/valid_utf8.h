#pragma once
// Texts typed at a console or read from a file are bytes, possibly not
// UTF-8. Where a tool needs valid UTF-8 (the record's TEXT columns, the
// reports), bytes outside a well-formed sequence become U+FFFD.

#include <string>
#include <string_view>

namespace common {

/// `text` with every byte outside a well-formed UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace common
