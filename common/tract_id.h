#pragma once
// A tract id: the user's name of a permissive tract, which joins an area to
// its polygon on a map and to every row of the exports. Free text of at most
// 64 bytes of printable UTF-8 (no control character, no byte outside a
// well-formed sequence), so that it reads the same in every file and tool;
// empty means the area has none.

#include <string>
#include <string_view>

namespace common {

inline constexpr std::size_t kLongestTractId = 64;

/// Why `text` cannot be a tract id, or empty when it can.
std::string TractIdProblem(std::string_view text);

}  // namespace common
