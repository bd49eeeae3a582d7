#pragma once
// Texts of the record (typed at a console, possibly not UTF-8) made safe for
// the output formats. Bytes that are not part of a well-formed UTF-8 sequence
// become U+FFFD, so every file the reports write is valid UTF-8.

#include <string>
#include <string_view>

#include "common/valid_utf8.h"

namespace report {

using common::ValidUtf8;

/// A JSON string literal, quotes included: '"' and '\' escaped, control
/// characters as \n, \r, \t or \u00XX.
std::string JsonString(std::string_view text);

/// Text for HTML and SVG content and attribute values: & < > " ' escaped.
std::string XmlText(std::string_view text);

/// One CSV field (RFC 4180): quoted, with quotes doubled, when it holds a
/// comma, a quote, CR or LF; otherwise as it is.
std::string CsvField(std::string_view text);

}  // namespace report
