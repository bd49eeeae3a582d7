#pragma once
// The width of chart text, for wrapping legends: the advance widths of DejaVu
// Sans, the first and widest of the charts' fonts (Arial and Helvetica set
// the same text narrower), so a line measured here fits in every renderer.
// Printable ASCII has its own widths; any other character counts one em,
// at least as wide as any glyph these fonts draw for it.

#include <string>
#include <string_view>
#include <vector>

namespace report {

/// The width of the UTF-8 `text` at `font_size` (user units).
double TextWidth(std::string_view text, double font_size);

/// `text` in lines no wider than `width` at `font_size`: broken at blanks,
/// a word wider than a line broken between characters. At least one line.
std::vector<std::string> WrapText(std::string_view text, double width, double font_size);

}  // namespace report
