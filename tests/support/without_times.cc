/*
 * Walks the text line by line and swaps timed lines for a fixed marker, so two runs compare equal.
 */
#include "tests/support/without_times.h"

namespace support {

std::string WithoutTimes(const std::string& text) {
  static const char* const kTimed[] = {"GENERATED ON ", "STARTED AT ", "FINISHED AT ",
                                       "ELAPSED TIME(SECONDS)= "};
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    // One past the newline, or the text's end for an unfinished last line.
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(at, end - at);
    bool timed = false;
    for (const char* t : kTimed) timed = timed || line.rfind(t, 0) == 0;
    out += timed ? "<time>\n" : line;
    at = end;
  }
  return out;
}

}  // namespace support
