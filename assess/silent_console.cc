/*
 * Gathers written text into lines so that a request for input, which always throws, can quote the
 * latest text that was not empty.
 */
#include "assess/silent_console.h"

#include "common/failure.h"

namespace assess {

void SilentConsole::Write(std::string_view text) { line_ += text; }

void SilentConsole::NewLine() {
  if (!line_.empty()) last_ = std::move(line_);
  // The move leaves line_ with an unspecified value, so it is cleared before more text is
  // appended.
  line_.clear();
}

std::optional<std::string> SilentConsole::ReadLine() { Reached("an answer"); }

bool SilentConsole::WaitKey() { Reached("a key"); }

void SilentConsole::Reached(const char* what) const {
  const std::string& shown = line_.empty() ? last_ : line_;
  throw common::ProgramEnd(
      1, std::string("kestonb: a plan has no answer where the program asks for ") + what +
             (shown.empty() ? "" : " after \"" + shown + "\""));
}

}  // namespace assess
