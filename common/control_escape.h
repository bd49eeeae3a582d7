#pragma once
// Texts from files others hand us (a record, a plan) on a terminal: every
// control character shown as an escape, so that none reaches the terminal
// (ESC starting a sequence, OSC, BEL, a CR rewriting the line). C0 and DEL
// become \n, \r, \t or \u00XX; the C1 controls U+0080 to U+009F (two bytes in
// UTF-8) \u0080 to \u009F; a byte outside a well-formed UTF-8 sequence \xHH.
// Everything else, a backslash included, stays as it is.

#include <string>
#include <string_view>

namespace common {

/// `text` with its control characters and stray bytes escaped.
std::string EscapeControls(std::string_view text);

}  // namespace common
