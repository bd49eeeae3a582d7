/*
 * Measures text by adding up character advances from a built-in table, and breaks text into lines
 * against that same measure. CharLength sets the character boundaries for both measuring and
 * breaking, so the two agree on what one character is. WrapText fills lines greedily and measures
 * the whole candidate line again for each word or piece it tries. Nothing is kept between calls.
 */
#include "report/text_width.h"

namespace report {
namespace {

// DejaVu Sans (Book) advance widths of the characters 32 to 126, in units of
// 1/2048 em, read once from the font's hmtx table.
constexpr int kUnitsPerEm = 2048;
constexpr int kAsciiWidths[95] = {
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799,  690,  799,  1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186, 569,  1995, 1298, 1253,
    1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716,
};

// The byte length of the UTF-8 character starting at text[i] (1 for a stray byte).
std::size_t CharLength(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  std::size_t n = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  // A lead byte cut off by the end of the text, or one without its continuation bytes, counts as a
  // single byte. The result is therefore at least 1, which keeps the loops of the callers moving.
  if (i + n > text.size()) n = 1;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

int Units(std::string_view text, std::size_t i, std::size_t length) {
  const auto b = static_cast<unsigned char>(text[i]);
  return length == 1 && b >= 32 && b < 127 ? kAsciiWidths[b - 32] : kUnitsPerEm;
}

}  // namespace

double TextWidth(std::string_view text, double font_size) {
  long long units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharLength(text, i);
    units += Units(text, i, n);
    i += n;
  }
  return static_cast<double>(units) * font_size / kUnitsPerEm;
}

std::vector<std::string> WrapText(std::string_view text, double width, double font_size) {
  std::vector<std::string> lines(1);
  const auto fits = [&](const std::string& line) { return TextWidth(line, font_size) <= width; };
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t blank = text.find(' ', i);
    const std::string_view word =
        text.substr(i, blank == std::string_view::npos ? blank : blank - i);
    i = blank == std::string_view::npos ? text.size() : blank + 1;
    std::string& line = lines.back();
    // A blank at the start of a line vanishes, because an empty line takes the bare word; further
    // blanks inside a line stay, as empty words joined by " ".
    const std::string joined = line.empty() ? std::string(word) : line + " " + std::string(word);
    if (fits(joined)) {
      line = joined;
      continue;
    }
    if (!line.empty()) lines.emplace_back();
    // The word on a line of its own, broken between characters when too wide.
    for (std::size_t k = 0; k < word.size();) {
      const std::size_t n = CharLength(word, k);
      const std::string piece(word.substr(k, n));
      // The check for an empty line puts a character wider than `width` on a line by itself
      // instead of opening empty lines before it.
      if (!lines.back().empty() && !fits(lines.back() + piece)) lines.emplace_back();
      lines.back() += piece;
      k += n;
    }
  }
  return lines;
}

}  // namespace report
