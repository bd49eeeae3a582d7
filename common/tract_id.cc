/*
 * Checks a tract id's length in bytes, then decodes it character by character and returns the
 * first problem found.
 */
#include "common/tract_id.h"

#include "common/utf8.h"

namespace common {

std::string TractIdProblem(std::string_view text) {
  if (text.size() > kLongestTractId) {
    return "a tract id can hold at most " + std::to_string(kLongestTractId) + " bytes, " +
           std::to_string(text.size()) + " given";
  }
  for (std::size_t at = 0; at < text.size();) {
    char32_t code = 0;
    const std::size_t length = DecodeUtf8(text, at, &code);
    // Returning here also keeps the loop finite, since a length of 0 would not advance it.
    if (length == 0) return "a tract id must be UTF-8";
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
      return "a tract id cannot hold a control character";
    }
    at += length;
  }
  return "";
}

}  // namespace common
