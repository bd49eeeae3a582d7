#pragma once
// UTF-8 sequences, one character at a time, for the terminal back-end's
// typed answers and screen text. Well formed means the shortest form of a
// code point up to U+10FFFF that is not a surrogate (U+D800 to U+DFFF).

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

/// Reads the character that begins at text[at]: its length in bytes (1 to 4)
/// with its code point in `code`, or 0 when the bytes there are not a well
/// formed sequence (a stray continuation byte, a Latin-1 byte, a cut or
/// overlong sequence, a surrogate).
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t* code);

/// Appends the UTF-8 form of `code`; false (nothing appended) for a
/// surrogate or a value above U+10FFFF.
bool AppendUtf8(char32_t code, std::string& out);

}  // namespace common
