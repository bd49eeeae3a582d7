/*
 * Each search resumes past the last match, so "aaa" holds "aa" once.
 */
#include "tests/support/text_count.h"

namespace support {

int Count(std::string_view text, std::string_view what) {
  // An empty `what` would match without advancing, and the loop would never end.
  if (what.empty()) return 0;
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + what.size())) {
    ++n;
  }
  return n;
}

}  // namespace support
