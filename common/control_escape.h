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

enum class StrayBytes { kEscaped, kKept };

/// `text` with its control characters escaped, and its stray bytes too
/// unless `stray` is kKept (a screen that shows a typed answer's bytes as
/// they came, whatever their encoding).
std::string EscapeControls(std::string_view text, StrayBytes stray = StrayBytes::kEscaped);

}  // namespace common
