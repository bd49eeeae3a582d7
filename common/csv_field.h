#pragma once
// One CSV field (RFC 4180), for every program's CSV files.

#include <string>
#include <string_view>

namespace common {

/// `text` quoted, with quotes doubled, when it holds a comma, a quote, CR or
/// LF; otherwise as it is. The bytes are kept as they are.
std::string CsvQuoted(std::string_view text);

}  // namespace common
