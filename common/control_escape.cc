/*
 * Rewrites a text in one pass, left to right, so that control characters come out as ASCII
 * escapes. A byte below 0x80 is decided alone; any other goes to SequenceLength, whose result sets
 * how many bytes are copied or escaped and stepped over.
 */
#include "common/control_escape.h"

namespace common {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Writes the low eight bits of `u` as two digits after `lead`: 0x1B gives "1B".
void Hex(std::string& out, const char* lead, unsigned u) {
  out += lead;
  out += kHex[(u >> 4) & 15];
  out += kHex[u & 15];
}

// The length of the well-formed UTF-8 sequence at text[i] (shortest form, no
// surrogates, at most U+10FFFF); 0 when there is none.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = at(i);
  std::size_t n = 0;
  // These bounds apply to the second byte only, where overlong forms, surrogates and values past
  // U+10FFFF show up.
  unsigned char low = 0x80, high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must precede the reads below, which would otherwise run past a sequence cut off by the end.
  if (i + n > text.size()) return 0;
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if ((at(i + k) & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

std::string EscapeControls(std::string_view text, StrayBytes stray) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto u = static_cast<unsigned char>(text[i]);
    if (u < 0x80) {
      if (u == '\n') {
        out += "\\n";
      } else if (u == '\r') {
        out += "\\r";
      } else if (u == '\t') {
        out += "\\t";
      } else if (u < 0x20 || u == 0x7F) {
        Hex(out, "\\u00", u);
      } else {
        out += text[i];
      }
      ++i;
      continue;
    }
    const std::size_t n = SequenceLength(text, i);
    if (n == 0) {
      if (stray == StrayBytes::kKept) {
        out += text[i];
      } else {
        Hex(out, "\\x", u);
      }
      // Stepping one byte lets the scan resume inside a broken sequence: E2 82 and a space give
      // \xE2\x82, then the space.
      ++i;
    } else if (n == 2 && u == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      Hex(out, "\\u00", static_cast<unsigned char>(text[i + 1]));
      i += 2;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace common
